// Local wall-clock time as the measurement code passes it around. The caller reads the clock
// (e.g. QDateTime::currentMSecsSinceEpoch()) and hands the value in; nothing here reads it.
#pragma once

#include <chrono>
#include <cstdint>

namespace qv {

using TClockTime = std::chrono::local_time<std::chrono::milliseconds>;

constexpr TClockTime ClockTimeFromMs(int64_t ms) {
  return TClockTime{std::chrono::milliseconds{ms}};
}

constexpr int64_t ClockTimeMs(TClockTime t) { return t.time_since_epoch().count(); }

// Seconds since the epoch of TClockTime: the x unit of date-time chart axes.
constexpr double ChartSeconds(TClockTime t) { return static_cast<double>(ClockTimeMs(t)) / 1000.0; }

}  // namespace qv
