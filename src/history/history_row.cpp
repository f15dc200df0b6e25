/*
 * Folds samples into per-quantity running minimum, sum and maximum, then emits a row of min, mean
 * and max. Count_ counts every sample, while each quantity counts only its finite values.
 */
#include "history/history_row.h"

#include <algorithm>
#include <cmath>

namespace qv {

void THistoryAggregate::Add(const THistoryValues& values) {
  ++Count_;
  for (size_t q = 0; q < values.size(); ++q) {
    const double v = values[q];
    if (!std::isfinite(v)) continue;
    TRunning& r = Running_[q];
    // The first finite value seeds both bounds, so the zero defaults never win.
    r.Min = r.Count == 0 ? v : std::min(r.Min, v);
    r.Max = r.Count == 0 ? v : std::max(r.Max, v);
    r.Sum += v;
    ++r.Count;
  }
}

THistoryRow THistoryAggregate::ToRow(int64_t timeMs) const {
  THistoryRow row;
  row.TimeMs = timeMs;
  row.Count = Count_;
  for (size_t q = 0; q < Running_.size(); ++q) {
    const TRunning& r = Running_[q];
    if (r.Count > 0) row.Cells[q] = {r.Min, r.Sum / r.Count, r.Max};
  }
  return row;
}

}  // namespace qv
