// Time stamps used on the device link: wall-clock times (arrival and completion of messages, as
// shown to people) and monotonic times (for intervals, unaffected by setting the clock).
#pragma once

#include <chrono>

namespace qv {

using TDateTime = std::chrono::system_clock::time_point;

inline TDateTime Now() { return std::chrono::system_clock::now(); }

using TSteadyTime = std::chrono::steady_clock::time_point;

inline TSteadyTime SteadyNow() { return std::chrono::steady_clock::now(); }

// Whole milliseconds from `from` to `to` (negative when `to` is earlier).
inline long long MillisBetween(TDateTime from, TDateTime to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace qv
