// A chart that records what the collectors put into it, for tests.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "measure/chart_sink.h"

namespace qvtest {

struct TChartPoint {
  double x = 0;
  double y = 0;
  qv::TColor color = 0;

  bool operator==(const TChartPoint&) const = default;
};

struct TRecordedSeries {
  int key = 0;
  std::vector<TChartPoint> points;
  int clears = 0;
  int batches = 0;
  bool inBatch = false;
};

class TRecordingChart : public qv::IChartSeriesSink {
 public:
  explicit TRecordingChart(std::vector<int> keys, bool monochrome = false)
      : monochrome_(monochrome) {
    for (const int key : keys) series_.push_back({key, {}, 0, 0, false});
  }

  int SeriesCount() const override { return static_cast<int>(series_.size()); }
  int SeriesKey(int s) const override { return series_.at(static_cast<size_t>(s)).key; }
  void ClearSeries(int s) override {
    At(s).points.clear();
    ++At(s).clears;
  }
  void BeginUpdate(int s) override {
    if (At(s).inBatch) ++faults_;
    At(s).inBatch = true;
    ++At(s).batches;
  }
  void AddPoint(int s, double x, double y, qv::TColor color) override {
    if (!At(s).inBatch) ++faults_;
    At(s).points.push_back({x, y, color});
  }
  void EndUpdate(int s) override {
    if (!At(s).inBatch) ++faults_;
    At(s).inBatch = false;
  }
  void SetBottomAxisRange(double lower, double upper) override { range_ = {lower, upper}; }
  bool IsMonochrome() const override { return monochrome_; }

  const TRecordedSeries& Series(int s) const { return series_.at(static_cast<size_t>(s)); }
  TRecordedSeries& At(int s) { return series_.at(static_cast<size_t>(s)); }
  const std::optional<std::pair<double, double>>& Range() const { return range_; }
  // Points added outside a batch and unbalanced batch calls.
  int Faults() const { return faults_; }

 private:
  std::vector<TRecordedSeries> series_;
  std::optional<std::pair<double, double>> range_;
  bool monochrome_ = false;
  int faults_ = 0;
};

}  // namespace qvtest
