/*
 * Generates interleaved stereo 16-bit samples one frame at a time. The frame counter drives both
 * the 440 Hz tone and the chord timing, so successive calls continue a single signal without gaps.
 */
#include "tools/sim/audio/audio_signal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qvsim {
namespace {

constexpr double kRate = 44100.0;
constexpr double kTwoPi = 6.283185307179586;
// A I-V-vi-IV progression in C major, one chord every half second (Hz).
constexpr std::array<std::array<double, 3>, 4> kChords = {{
    {261.63, 329.63, 392.00},
    {392.00, 493.88, 587.33},
    {440.00, 523.25, 659.25},
    {349.23, 440.00, 523.25},
}};

}  // namespace

// `| 1` makes the state odd, so a seed of 0 still starts at 1.
AudioSignal::AudioSignal(AudioSignalKind kind, uint32_t seed) : kind_(kind), noise_(seed | 1u) {}

std::vector<int16_t> AudioSignal::Next(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i, ++position_) {
    const double t = double(position_) / kRate;
    double left = 0;
    double right = 0;
    if (kind_ == AudioSignalKind::Tone) {
      left = right = 0.4 * std::sin(kTwoPi * 440.0 * t);
    } else {
      // Two chords per second, repeating every 2 s. At t = 1.3 s, size_t(2.6) = 2 picks the third
      // chord.
      const size_t chord = size_t(t * 2.0) % kChords.size();
      const double inNote = std::fmod(t, 0.5);
      // Rises linearly to full level over the first 5 ms of each half second, then decays. By 0.5
      // s it has fallen to e^-2, about 0.135.
      const double envelope = std::exp(-4.0 * inNote) * std::min(1.0, inNote * 200.0);
      for (size_t k = 0; k < 3; ++k) {
        const double v = std::sin(kTwoPi * kChords[chord][k] * t);
        // Pans the chord: the top note is quieter on the left and the root is quieter on the
        // right.
        left += (k == 2 ? 0.6 : 1.0) * v;
        right += (k == 0 ? 0.6 : 1.0) * v;
      }
      // Linear congruential step. The top 24 bits below give noise in [-0.01, 0.01), and both
      // channels receive the same value.
      noise_ = noise_ * 1664525u + 1013904223u;
      const double noise = (double(noise_ >> 8) / double(1u << 24) - 0.5) * 0.02;
      left = 0.15 * envelope * left + noise;
      right = 0.15 * envelope * right + noise;
    }
    // Clamps to ±1 and scales by 32000, so the samples stay inside int16.
    out[size_t(i) * 2] = int16_t(std::lround(std::clamp(left, -1.0, 1.0) * 32000.0));
    out[size_t(i) * 2 + 1] = int16_t(std::lround(std::clamp(right, -1.0, 1.0) * 32000.0));
  }
  return out;
}

}  // namespace qvsim
