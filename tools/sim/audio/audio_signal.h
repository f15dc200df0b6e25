// Test signals for the simulated audio stream: a steady tone, or a music-like sequence of chords
// with note envelopes and a little noise. 44100 Hz, interleaved 16-bit stereo.
#pragma once

#include <cstdint>
#include <vector>

namespace qvsim {

enum class AudioSignalKind { Tone, Music };

class AudioSignal {
 public:
  explicit AudioSignal(AudioSignalKind kind, uint32_t seed = 1);
  // The next `frames` stereo frames.
  std::vector<int16_t> Next(int frames);

 private:
  AudioSignalKind kind_;
  uint64_t position_ = 0;  // frames produced
  uint32_t noise_;
};

}  // namespace qvsim
