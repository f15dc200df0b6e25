/*
 * Resolves TCoreClock's monotonic and local times from injected functions or the system clock,
 * caching the zone offset per minute.
 */
#include "devicewin/core_clock.h"

#include <QDateTime>

namespace qv {

TSteadyTime TCoreClock::Steady() const {
  if (steady_) return steady_();
  if (now_) return TSteadyTime(now_().time_since_epoch());
  return SteadyNow();
}

TClockTime TCoreClock::Local(TDateTime t) const {
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  if (fixedOffset_) return ClockTimeFromMs(ms + int64_t(*fixedOffset_) * 1000);
  // The cache covers the minute containing ms: ms 125000 caches 120000..180000. The initial range
  // 1..0 forces a first lookup.
  if (ms < offsetValidFromMs_ || ms >= offsetValidToMs_) {
    offsetMs_ = int64_t(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
    offsetValidFromMs_ = ms - ms % 60000;
    offsetValidToMs_ = offsetValidFromMs_ + 60000;
  }
  return ClockTimeFromMs(ms + offsetMs_);
}

}  // namespace qv
