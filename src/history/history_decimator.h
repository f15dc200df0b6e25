// Thins rows to one point per pixel column of a chart, keeping each column's smallest minimum and
// largest maximum (a one-sample peak survives any zoom) and its count-weighted mean. Pure.
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

// Times in ms since the epoch (UTC); values in the quantity's unit.
struct THistoryPoint {
  int64_t TimeMs = 0;  // a row's start; for a column, the start of its first row
  double Min = 0;
  double Mean = 0;
  double Max = 0;
  int64_t Count = 0;  // samples (frames) behind the point

  bool operator==(const THistoryPoint&) const = default;
};

inline constexpr int kMaxHistoryChartWidth = 100'000;

class THistoryDecimator {
 public:
  // Columns of equal width over [fromMs, toMs). REQUIRES: 0 < toMs - fromMs <= 100 years,
  // 1 <= width <= kMaxHistoryChartWidth.
  THistoryDecimator(int64_t fromMs, int64_t toMs, int width);

  // Adds a row in time order; rows outside the range are ignored. Its Count weighs the mean.
  void Add(const THistoryPoint& row);
  // The points of the columns that received rows, in time order.
  std::vector<THistoryPoint> Take();

 private:
  void Close();

  int64_t FromMs_;
  int64_t SpanMs_;
  int Width_;
  int Column_ = -1;
  THistoryPoint Open_;
  double WeightedSum_ = 0;
  std::vector<THistoryPoint> Points_;
};

}  // namespace qv
