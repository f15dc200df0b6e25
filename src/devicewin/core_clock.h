// The clock of a device core: system time now, the local wall-clock time of a system time, and
// a monotonic time for intervals (pacing, pauses, holds), which setting the clock does not move.
// Tests drive time through injected clock functions and a fixed zone offset.
#pragma once

#include <functional>
#include <optional>

#include "link/clock.h"
#include "measure/clock_time.h"

namespace qv {

class TCoreClock {
 public:
  using NowFn = std::function<TDateTime()>;
  using SteadyFn = std::function<TSteadyTime()>;

  // The system clock in the local time zone.
  TCoreClock() = default;
  // `now` instead of the system clock, local time = system time + `offsetSeconds`; the
  // monotonic clock is `steady`, or follows `now` when none is given.
  TCoreClock(NowFn now, int offsetSeconds, SteadyFn steady = {})
      : now_(std::move(now)), steady_(std::move(steady)), fixedOffset_(offsetSeconds) {}

  TDateTime Now() const { return now_ ? now_() : qv::Now(); }
  // Local time of `t`; the zone offset is looked up at most once a minute.
  TClockTime Local(TDateTime t) const;
  TClockTime LocalNow() const { return Local(Now()); }
  TSteadyTime Steady() const;
  // Whole milliseconds of the monotonic clock since an arbitrary fixed start.
  int64_t SteadyMs() const { return SteadyMsOf(Steady()); }
  static int64_t SteadyMsOf(TSteadyTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }

 private:
  NowFn now_;
  SteadyFn steady_;
  std::optional<int> fixedOffset_;
  mutable int64_t offsetValidFromMs_ = 1;  // empty range: looked up at first use
  mutable int64_t offsetValidToMs_ = 0;
  mutable int64_t offsetMs_ = 0;
};

}  // namespace qv
