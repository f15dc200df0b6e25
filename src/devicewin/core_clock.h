// The clock of a device core: system time now, and the local wall-clock time of a system time.
// Tests drive time through an injected clock function and a fixed zone offset.
#pragma once

#include <functional>
#include <optional>

#include "link/clock.h"
#include "measure/clock_time.h"

namespace qv {

class TCoreClock {
 public:
  using NowFn = std::function<TDateTime()>;

  // The system clock in the local time zone.
  TCoreClock() = default;
  // `now` instead of the system clock, local time = system time + `offsetSeconds`.
  TCoreClock(NowFn now, int offsetSeconds) : now_(std::move(now)), fixedOffset_(offsetSeconds) {}

  TDateTime Now() const { return now_ ? now_() : qv::Now(); }
  // Local time of `t`; the zone offset is looked up at most once a minute.
  TClockTime Local(TDateTime t) const;
  TClockTime LocalNow() const { return Local(Now()); }

 private:
  NowFn now_;
  std::optional<int> fixedOffset_;
  mutable int64_t offsetValidFromMs_ = 1;  // empty range: looked up at first use
  mutable int64_t offsetValidToMs_ = 0;
  mutable int64_t offsetMs_ = 0;
};

}  // namespace qv
