// The history's retention as the settings show it: whole days per resolution, within
// kMinRetentionDays..kMaxRetentionDays. Pure functions; any thread.
#pragma once

#include <cstdint>

#include "history/history_types.h"

namespace qv {

inline constexpr int32_t kMinRetentionDays = 1;
inline constexpr int32_t kMaxRetentionDays = 36525;  // 100 years
inline constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// The retention in whole days (rounded to the nearest), clamped to the range.
int32_t RetentionDays(int64_t ms);
// The days, clamped to the range, in ms.
int64_t RetentionMs(int32_t days);
// Every resolution's retention made whole days within the range.
THistoryRetention ClampHistoryRetention(const THistoryRetention& retention);

}  // namespace qv
