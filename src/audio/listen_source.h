// Where the relay finds a device's audio stream: the display group's name and the address and
// port of the member device's stream, as the device directory gives them.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

class TDev;

struct TListenSource {
  QString GroupName;
  QString Host;  // dotted IPv4
  int Port = 0;
};

// The member device of `dev`'s group chosen by its SubPos, or nothing when the group has no such
// member (the relay then stays disconnected). Supplied by the owner of the device directory.
using TListenSourceLookup = std::function<std::optional<TListenSource>(const TDev& dev)>;

// The lookup through the device directory: the member of the device object's display group
// whose id is its SubPos, when that member has an audio stream.
std::optional<TListenSource> DirectoryListenSource(const TDev& dev);

struct TAudioEndpoint {
  QString Host;
  int Port = 0;
};

// Bytes 9..12 (a little-endian 32-bit address whose most significant byte is the first part of
// the dotted form) and 13..16 (little-endian port) of a device's 17-byte configuration block;
// nothing for a shorter block or an address of 0 (no audio stream).
std::optional<TAudioEndpoint> AudioEndpointFromConfig(QByteArrayView config);

}  // namespace qv
