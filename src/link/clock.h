// Wall-clock time stamps used on the device link (arrival and completion times).
#pragma once

#include <chrono>

namespace qv {

using TDateTime = std::chrono::system_clock::time_point;

inline TDateTime Now() { return std::chrono::system_clock::now(); }

// Whole milliseconds from `from` to `to` (negative when `to` is earlier).
inline long long MillisBetween(TDateTime from, TDateTime to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace qv
