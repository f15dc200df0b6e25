// Observed time: the time during which a station was actually measured. The fleet watch visits a
// site for a few seconds at a time and keeps the alarm state between visits, so the time between
// visits must not count towards "time on" or "time off". The step between two consecutive samples
// counts in full up to kMaxSampleGapMs; a longer gap (the end of a visit, a lost connection, a
// stalled device) counts as nothing.
#pragma once

#include <cstdint>
#include <optional>

namespace qv {

// Longest gap between two samples that still counts as observed time, in ms. A device sends
// several frames a second, so a longer gap means the station was not watched.
inline constexpr int64_t kMaxSampleGapMs = 2000;

class TObservedClock {
 public:
  // Takes the monotonic time of the next sample; returns the observed ms since the previous one
  // (0 for the first sample, a gap above kMaxSampleGapMs, or a clock that went backwards).
  int64_t Step(int64_t monoMs);

  // Total observed ms since construction.
  int64_t ObservedMs() const { return observedMs_; }

 private:
  std::optional<int64_t> lastMonoMs_;
  int64_t observedMs_ = 0;
};

}  // namespace qv
