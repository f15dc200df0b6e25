/*
 * Reads and writes the audio stream address and port kept as little-endian words in the device's
 * configuration bytes, leaving the other bytes untouched.
 */
#include "fleet/device.h"

namespace qv {
namespace {
constexpr size_t kAudioAddressAt = 9;
constexpr size_t kAudioPortAt = 13;

uint32_t ReadLe32(const TDevice::TConfig& config, size_t at) {
  return static_cast<uint32_t>(config[at]) | static_cast<uint32_t>(config[at + 1]) << 8 |
         static_cast<uint32_t>(config[at + 2]) << 16 | static_cast<uint32_t>(config[at + 3]) << 24;
}

void WriteLe32(TDevice::TConfig& config, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) config[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

uint32_t TDevice::AudioAddress() const { return ReadLe32(Config, kAudioAddressAt); }

QString TDevice::AudioAddressText() const {
  const uint32_t a = AudioAddress();
  // The most significant byte is printed first.
  return QStringLiteral("%1.%2.%3.%4")
      .arg(a >> 24)
      .arg((a >> 16) & 0xFF)
      .arg((a >> 8) & 0xFF)
      .arg(a & 0xFF);
}

int32_t TDevice::AudioPort() const { return static_cast<int32_t>(ReadLe32(Config, kAudioPortAt)); }

void TDevice::SetAudio(uint32_t address, int32_t port) {
  WriteLe32(Config, kAudioAddressAt, address);
  // A negative port is stored as its two's-complement bits, and AudioPort's cast gives back the
  // same value.
  WriteLe32(Config, kAudioPortAt, static_cast<uint32_t>(port));
}

}  // namespace qv
