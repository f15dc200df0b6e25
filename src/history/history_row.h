// One row of the history: a period's minimum, mean and maximum of each quantity, and the
// aggregate a recorder fills from samples to make one. Values in the quantities' units.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "history/history_types.h"

namespace qv {

struct THistoryCell {
  double Min = std::numeric_limits<double>::quiet_NaN();  // NaN: no value in the period
  double Mean = std::numeric_limits<double>::quiet_NaN();
  double Max = std::numeric_limits<double>::quiet_NaN();
};

struct THistoryRow {
  int64_t TimeMs = 0;  // start of the period
  int Count = 0;       // samples (frames) in the period
  std::array<THistoryCell, kHistoryQuantityCount> Cells{};
};

// Running minimum, sum and maximum of the samples of one period. Adding never allocates.
class THistoryAggregate {
 public:
  // Counts a sample; NaN and infinite values are skipped quantity by quantity.
  void Add(const THistoryValues& values);
  int Count() const { return Count_; }
  THistoryRow ToRow(int64_t timeMs) const;

 private:
  struct TRunning {
    double Min = 0;
    double Max = 0;
    double Sum = 0;
    int Count = 0;
  };
  std::array<TRunning, kHistoryQuantityCount> Running_{};
  int Count_ = 0;
};

}  // namespace qv
