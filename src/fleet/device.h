// One monitoring device of the directory. The password is a secret: never log or print it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace qv {

struct TDevice {
  static constexpr int kConfigSize = 17;
  using TConfig = std::array<uint8_t, kConfigSize>;

  // Bytes 0..8 are carried uninterpreted; 9..12 the audio stream address (unsigned little-endian,
  // 0 = no audio stream); 13..16 the audio stream port (signed little-endian).
  static constexpr TConfig DefaultConfig() {
    TConfig config{};
    config[8] = 1;
    return config;
  }

  int32_t Id = 0;
  QString Address;
  int32_t DataPort = 0;
  int32_t StatusPort = 0;
  QString Name;
  QString Serial;
  QString Password;
  TConfig Config = DefaultConfig();

  // A new device with every field copied.
  std::unique_ptr<TDevice> Clone() const { return std::make_unique<TDevice>(*this); }

  // The audio stream address as a number whose most significant byte is the first dotted part.
  uint32_t AudioAddress() const;
  // Dotted form of AudioAddress() ("192.168.1.10").
  QString AudioAddressText() const;
  int32_t AudioPort() const;
  bool HasAudio() const { return AudioAddress() != 0; }
  void SetAudio(uint32_t address, int32_t port);
};

}  // namespace qv
