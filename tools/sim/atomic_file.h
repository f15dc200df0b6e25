// Replaces a file in one step: the bytes go to a temporary file beside it (created with `mode`),
// are flushed to disk, and the temporary file is renamed over the target.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace qvsim {

enum class WriteResult { Ok, CannotCreate, CannotWrite, CannotRename };

WriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode);

const char* Describe(WriteResult r);

}  // namespace qvsim
