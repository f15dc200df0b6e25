/*
 * Reduces history rows to one point per pixel column over the range [from, to). Rows that fall in
 * the same column as the open point merge into it: min and max are combined and means are weighted
 * by count. A row in another column closes the open point, so rows must arrive in time order to
 * get one point per column. Take closes the last point and hands over the list.
 */
#include "history/history_decimator.h"

#include <algorithm>
#include <utility>

namespace qv {

THistoryDecimator::THistoryDecimator(int64_t fromMs, int64_t toMs, int width)
    : FromMs_(fromMs), SpanMs_(toMs - fromMs), Width_(width) {}

void THistoryDecimator::Add(const THistoryPoint& row) {
  if (row.TimeMs < FromMs_ || row.TimeMs - FromMs_ >= SpanMs_) return;
  // Exact in 64 bits: a century in ms times a width of 100 000 is below 2^63.
  const auto column = static_cast<int>((row.TimeMs - FromMs_) * Width_ / SpanMs_);
  // A count below 1 still weighs as one sample.
  const int64_t weight = std::max<int64_t>(row.Count, 1);
  if (column != Column_) {
    Close();
    Column_ = column;
    Open_ = row;
    Open_.Count = weight;
    WeightedSum_ = row.Mean * static_cast<double>(weight);
    return;
  }
  Open_.Min = std::min(Open_.Min, row.Min);
  Open_.Max = std::max(Open_.Max, row.Max);
  Open_.Count += weight;
  WeightedSum_ += row.Mean * static_cast<double>(weight);
}

std::vector<THistoryPoint> THistoryDecimator::Take() {
  Close();
  // Take leaves the point list empty and no column open, so the next Add starts a fresh point.
  return std::exchange(Points_, {});
}

void THistoryDecimator::Close() {
  if (Column_ < 0) return;
  // Means of 10 (count 1) and 20 (count 3) merge to (10 + 60) / 4 = 17.5.
  Open_.Mean = WeightedSum_ / static_cast<double>(Open_.Count);
  Points_.push_back(Open_);
  Column_ = -1;
}

}  // namespace qv
