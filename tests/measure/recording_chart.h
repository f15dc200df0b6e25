// A chart that records what the collectors put into it, for tests.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "measure/chart_sink.h"

namespace qvtest {

// One point as AddPoint received it; the defaulted equality lets tests compare whole point
// vectors.
struct TChartPoint {
  double X = 0;
  double Y = 0;
  qv::TColor Color = 0;

  bool operator==(const TChartPoint&) const = default;
};

// What one series received, plus counts of ClearSeries and BeginUpdate calls, so tests can tell
// whether a collector cleared or batched it.
struct TRecordedSeries {
  int Key = 0;
  std::vector<TChartPoint> Points;
  int Clears = 0;
  int Batches = 0;
  bool InBatch = false;
};

class TRecordingChart : public qv::IChartSeriesSink {
 public:
  explicit TRecordingChart(std::vector<int> keys, bool monochrome = false)
      : monochrome_(monochrome) {
    // Series indexes follow the order of keys, and keys may repeat, so one key can address several
    // series.
    for (const int key : keys) series_.push_back({key, {}, 0, 0, false});
  }

  int SeriesCount() const override { return static_cast<int>(series_.size()); }
  int SeriesKey(int s) const override { return series_.at(static_cast<size_t>(s)).Key; }
  void ClearSeries(int s) override {
    At(s).Points.clear();
    ++At(s).Clears;
  }
  // A second BeginUpdate before EndUpdate counts as a fault but still opens the batch.
  void BeginUpdate(int s) override {
    if (At(s).InBatch) ++faults_;
    At(s).InBatch = true;
    ++At(s).Batches;
  }
  void AddPoint(int s, double x, double y, qv::TColor color) override {
    if (!At(s).InBatch) ++faults_;
    At(s).Points.push_back({x, y, color});
  }
  void EndUpdate(int s) override {
    if (!At(s).InBatch) ++faults_;
    At(s).InBatch = false;
  }
  void SetBottomAxisRange(double lower, double upper) override { range_ = {lower, upper}; }
  bool IsMonochrome() const override { return monochrome_; }

  const TRecordedSeries& Series(int s) const { return series_.at(static_cast<size_t>(s)); }
  // Gives mutable access, used by the overrides and by tests that seed points before plotting;
  // at() throws for an index out of range.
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
