// Replacing a file's content as a whole: the bytes go to a temporary file in the same folder,
// which is synced and then renamed over the target. Readers (and a later start after a crash or
// power loss) find either the old or the new content, never a mix or a truncated file.
// A crash may leave a stray "<name>.tmp.XXXXXX" file beside the target; the target is intact.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

struct TFileWriteError {
  QString Path;   // the target file
  int Errno = 0;  // the failing system call's errno
};

std::optional<TFileWriteError> WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Called with the complete, synced temporary file just before it replaces the target; returning
// false abandons the write as if the rename had failed (the temporary file is removed).
using TBeforeReplace = std::function<bool(const QString& tempPath)>;

std::optional<TFileWriteError> WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                                   const TBeforeReplace& beforeReplace);

}  // namespace qv
