// Tuning frequencies: entry-field MHz to kHz on the 50 kHz grid of the FM band.
#pragma once

#include <cstdint>

namespace qv {

inline constexpr int32_t kBandLowKHz = 87000;
inline constexpr int32_t kBandHighKHz = 108000;
inline constexpr int32_t kTuneGridKHz = 50;

// round(mhz * 1000) (halves to even), cut down to a multiple of 50 kHz, then limited to
// 87000..108000 kHz. A value that is not a number gives 87000.
int32_t NormalizeFrequency(double mhz);

}  // namespace qv
