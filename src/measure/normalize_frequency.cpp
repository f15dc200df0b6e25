/*
 * Turns an MHz entry into kHz on the 50 kHz grid, clamped to the FM band.
 */
#include "measure/normalize_frequency.h"

#include <cmath>

namespace qv {

int32_t NormalizeFrequency(double mhz) {
  const double khz = std::nearbyint(mhz * 1000.0);
  // The negated test also sends NaN to the low band edge.
  if (!(khz > kBandLowKHz)) return kBandLowKHz;
  if (khz >= kBandHighKHz) return kBandHighKHz;
  const auto f = static_cast<int32_t>(khz);
  return f - f % kTuneGridKHz;
}

}  // namespace qv
