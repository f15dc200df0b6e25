/*
 * Adds up observed time from sample timestamps.
 */
#include "alarms/observed_clock.h"

namespace qv {

int64_t TObservedClock::Step(int64_t monoMs) {
  int64_t step = 0;
  if (lastMonoMs_) {
    const int64_t gap = monoMs - *lastMonoMs_;
    // Samples at 1000, 1400 and 5000 ms give steps of 400 and 0.
    if (gap > 0 && gap <= kMaxSampleGapMs) step = gap;
  }
  lastMonoMs_ = monoMs;
  observedMs_ += step;
  return step;
}

}  // namespace qv
