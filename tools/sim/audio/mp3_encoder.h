// MP3 encoding of 16-bit stereo PCM at 44100 Hz with LAME, constant bit rate.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

struct lame_global_struct;

namespace qvsim {

class Mp3Encoder {
 public:
  static constexpr int kSampleRate = 44100;

  // `kbps`: one of the MPEG-1 layer III bit rates (32..320).
  explicit Mp3Encoder(int kbps);
  ~Mp3Encoder();
  Mp3Encoder(const Mp3Encoder&) = delete;
  Mp3Encoder& operator=(const Mp3Encoder&) = delete;

  bool Ok() const { return lame_ != nullptr; }
  // Interleaved left/right samples; returns the MP3 bytes that became ready (may be empty).
  QByteArray Encode(const std::vector<int16_t>& interleaved);

 private:
  lame_global_struct* lame_ = nullptr;
};

}  // namespace qvsim
