/*
 * One pass over the curve keeps the highest point of the current run at or above the reference
 * level and records its index when the run ends.
 */
#include "measure/band_peaks.h"

namespace qv {

std::vector<int> FindPeakIndices(std::span<const TCurvePoint> curve, double refLevel) {
  std::vector<int> peaks;
  const int count = static_cast<int>(curve.size());
  double best = 0;
  int bestIndex = 0;
  bool run = false;
  for (int i = 0; i < count; ++i) {
    const double y = curve[static_cast<size_t>(i)].Y;
    const bool last = i == count - 1;
    // The strict > keeps the first of equal highest points.
    if (y >= refLevel && y > best) {
      best = y;
      bestIndex = i;
      run = true;
    }
    if (best != 0 && last) run = true;
    if (run && (y < refLevel || last)) {
      peaks.push_back(bestIndex);
      best = 0;
      run = false;
    }
  }
  return peaks;
}

}  // namespace qv
