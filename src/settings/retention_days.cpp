/*
 * Converts history retention between milliseconds and whole days, rounding to the nearest day and
 * clamping to kMinRetentionDays..kMaxRetentionDays.
 */
#include "settings/retention_days.h"

#include <algorithm>

namespace qv {

int32_t RetentionDays(int64_t ms) {
  // Clamping first bounds the sum; 36 h gives (129600000 + 43200000) / 86400000 = 2 days, while 11
  // h gives 0, raised to 1 below.
  const int64_t days =
      (std::clamp(ms, int64_t{0}, kMaxRetentionDays * kDayMs) + kDayMs / 2) / kDayMs;
  return static_cast<int32_t>(std::max<int64_t>(days, kMinRetentionDays));
}

int64_t RetentionMs(int32_t days) {
  return std::clamp(days, kMinRetentionDays, kMaxRetentionDays) * kDayMs;
}

THistoryRetention ClampHistoryRetention(const THistoryRetention& retention) {
  return {RetentionMs(RetentionDays(retention.Rows10sMs)),
          RetentionMs(RetentionDays(retention.Rows1minMs)),
          RetentionMs(RetentionDays(retention.Rows15minMs))};
}

}  // namespace qv
