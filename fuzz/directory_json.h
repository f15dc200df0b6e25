// Writes a loaded device directory back as a directory file (the form of docs/directory.md), for
// the loader's round trip. The client itself never writes the directory.
#pragma once

#include <QByteArray>

namespace qv {
class TDeviceDirectory;
}

namespace qvfuzz {

QByteArray DirectoryJson(const qv::TDeviceDirectory& directory);

}  // namespace qvfuzz
