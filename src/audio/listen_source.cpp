/*
 * Derives the host and port of a device's audio stream from its configuration block or from its
 * directory entry, returning nothing whenever either source lacks a usable stream.
 */
#include "audio/listen_source.h"

#include <cstdint>

#include "fleet/group_device.h"
#include "link/dev.h"

namespace qv {

std::optional<TAudioEndpoint> AudioEndpointFromConfig(QByteArrayView config) {
  if (config.size() < 17) return std::nullopt;
  const auto byte = [&config](int i) { return uint32_t(uint8_t(config[i])); };
  const uint32_t address = byte(9) | byte(10) << 8 | byte(11) << 16 | byte(12) << 24;
  if (address == 0) return std::nullopt;
  const int32_t port = int32_t(byte(13) | byte(14) << 8 | byte(15) << 16 | byte(16) << 24);
  TAudioEndpoint e;
  // The address is read little-endian but printed from byte 12 down, so bytes 9..12 holding A, B,
  // C, D give "D.C.B.A".
  e.Host = QStringLiteral("%1.%2.%3.%4").arg(byte(12)).arg(byte(11)).arg(byte(10)).arg(byte(9));
  e.Port = port;
  return e;
}

std::optional<TListenSource> DirectoryListenSource(const TDev& dev) {
  const TGroupDevice* group = dev.Group();
  if (!group) return std::nullopt;
  const TDevice* member = group->FindById(dev.SubPos());
  // A missing member, a member without audio, or a port of 0 or below all give nothing.
  if (!member || !member->HasAudio() || member->AudioPort() <= 0) return std::nullopt;
  return TListenSource{group->Name, member->AudioAddressText(), int(member->AudioPort())};
}

}  // namespace qv
