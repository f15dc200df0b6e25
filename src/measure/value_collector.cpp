/*
 * Collects one quantity's values. AddValue dates each value from the device counter relative to an
 * anchor, merges values less than kMergeSpanMs apart by the bucket rule, and keeps min, max, mean
 * and the distribution. ComputeWindow picks the samples of the last window span for
 * PlotTimeSeries, and PlotDistribution colours the bins by zone. descents_ counts backward steps
 * in sample time.
 */
#include "measure/value_collector.h"

#include <algorithm>
#include <cmath>

#include "measure/gray_color.h"

namespace qv {
namespace {

// Pruning waits until more than this many samples are past retention, so erasing happens in
// batches.
constexpr int kPruneAfterIndex = 100;

enum class TZone { kBelow, kBetween, kAbove };

// Without negate a value equal to a limit belongs to the lower zone; with negate it belongs to the
// upper one. Equal limits leave no between zone.
TZone ZoneOf(double v, double low, double high, bool negate) {
  if (low == high) return v <= low ? TZone::kBelow : TZone::kAbove;
  if (!negate) {
    if (v <= low) return TZone::kBelow;
    return v <= high ? TZone::kBetween : TZone::kAbove;
  }
  if (v < low) return TZone::kBelow;
  return v < high ? TZone::kBetween : TZone::kAbove;
}

struct TZoneColors {
  TColor Below;
  TColor Between;
  TColor Above;

  TColor Of(TZone zone) const {
    switch (zone) {
      case TZone::kBelow:
        return Below;
      case TZone::kBetween:
        return Between;
      case TZone::kAbove:
        break;
    }
    return Above;
  }
};

template <typename Each>
void ForEachSeriesWithKey(IChartSeriesSink& chart, int key, Each&& each) {
  const int count = chart.SeriesCount();
  for (int series = 0; series < count; ++series) {
    if (chart.SeriesKey(series) == key) each(series);
  }
}

}  // namespace

void TValueCollector::Reset() {
  samples_.clear();
  descents_ = 0;
  distribution_.Clear();
  minValue_ = kUnset;
  maxValue_ = kUnset;
  valueCount_ = 0;
  total_ = 0;
  bucketCount_ = 0;
  bucketSum_ = 0;
  startTime_ = TClockTime{};
  startCounter_ = 0;
}

void TValueCollector::AddValue(uint32_t counter, TBucketRule rule, double value,
                               TClockTime receivedAt) {
  if (std::isnan(value)) return;
  // The first value, or a counter below the newest one, re-anchors the clock to receivedAt.
  if (samples_.empty() || counter < samples_.back().DeviceTime) {
    startTime_ = receivedAt;
    startCounter_ = counter;
  }
  if (samples_.size() <= 1) {
    AppendSample(counter, value);
  } else {
    const TValueSample newest = samples_.back();
    // After a re-anchor the unsigned difference wraps to a large number, so that value also opens
    // a new sample.
    if (rule == TBucketRule::brNew || counter - newest.DeviceTime >= kMergeSpanMs) {
      AppendSample(counter, value);
      bucketSum_ = 0;
      bucketCount_ = 0;
    } else {
      MergeIntoNewest(rule, value);
    }
    Prune(newest.DateTime);
  }

  if (minValue_ == kUnset || minValue_ > value) minValue_ = value;
  if (maxValue_ == kUnset || maxValue_ < value) maxValue_ = value;
  total_ += value;
  ++valueCount_;

  distribution_.EnsureMarkers(lowLimit_, highLimit_);
  if (distributionEnabled_) distribution_.Count(value);
}

void TValueCollector::AppendSample(uint32_t counter, double value) {
  // For example, anchor 1000 and counter 1250 place the sample 250 ms after startTime_.
  const uint32_t sinceAnchor = counter - startCounter_;
  const TClockTime dateTime = startTime_ + std::chrono::milliseconds{sinceAnchor};
  if (!samples_.empty() && dateTime < samples_.back().DateTime) ++descents_;
  samples_.push_back({value, counter, dateTime});
}

void TValueCollector::MergeIntoNewest(TBucketRule rule, double value) {
  TValueSample& newest = samples_.back();
  switch (rule) {
    case TBucketRule::brNew:
      break;
    case TBucketRule::brMax:
      if (value > newest.Value) newest.Value = value;
      break;
    case TBucketRule::brMin:
      if (value < newest.Value) newest.Value = value;
      break;
    case TBucketRule::brMean:
      bucketSum_ += value;
      ++bucketCount_;
      newest.Value = bucketSum_ / bucketCount_;
      break;
  }
}

void TValueCollector::Prune(TClockTime newestBefore) {
  const int j = FindOlderThan(newestBefore - std::chrono::milliseconds{retentionMs_});
  if (j <= kPruneAfterIndex) return;
  // Erases samples 0..j, first removing from descents_ each descent among them, including the one
  // between j and j + 1.
  const auto end = samples_.begin() + j + 1;
  if (descents_ > 0) {
    for (auto it = samples_.begin(); it != end && it + 1 != samples_.end(); ++it) {
      if ((it + 1)->DateTime < it->DateTime) --descents_;
    }
  }
  samples_.erase(samples_.begin(), end);
}

double TValueCollector::Mean() const { return valueCount_ == 0 ? 0.0 : total_ / valueCount_; }

double TValueCollector::LastValue() const { return samples_.empty() ? 0.0 : samples_.back().Value; }

double TValueCollector::MaxValue() const { return maxValue_ == kUnset ? 0.0 : maxValue_; }

double TValueCollector::MinValue() const { return minValue_ == kUnset ? 0.0 : minValue_; }

// Binary search for a sample later than t. For sorted samples, partition_point finds the last
// index before t; otherwise a backward scan does. Times 0, 10, 20, 30 with t = 15 give 1. The
// result is -1 when no sample is later than t or none is earlier.
int TValueCollector::FindOlderThan(TClockTime t) const {
  int lo = 0;
  int hi = static_cast<int>(samples_.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (t >= samples_[static_cast<size_t>(mid)].DateTime) {
      lo = mid + 1;
      continue;
    }
    if (descents_ == 0) {
      const auto older =
          std::partition_point(samples_.begin(), samples_.begin() + mid,
                               [t](const TValueSample& s) { return s.DateTime < t; });
      return static_cast<int>(older - samples_.begin()) - 1;
    }
    int i = mid;
    while (i > 0 && samples_[static_cast<size_t>(i)].DateTime >= t) --i;
    return samples_[static_cast<size_t>(i)].DateTime < t ? i : -1;
  }
  return -1;
}

std::optional<TValueWindow> TValueCollector::ComputeWindow() const {
  if (samples_.empty()) return std::nullopt;
  TValueWindow window;
  window.Last = static_cast<int>(samples_.size()) - 1;
  window.End = samples_.back().DateTime;
  const std::chrono::milliseconds span{windowSpanMs_};
  // A result of -1 starts the window at sample 0.
  window.First = std::max(FindOlderThan(window.End - span), 0);
  window.Start = samples_[static_cast<size_t>(window.First)].DateTime;
  window.DurationMs = std::abs((window.End - window.Start).count());
  // A short window is widened on the right, so the axis shows at least windowSpanMs_.
  if (windowSpanMs_ > window.DurationMs) window.End = window.Start + span;
  return window;
}

void TValueCollector::PlotTimeSeries(IChartSeriesSink& chart, int key) const {
  const std::optional<TValueWindow> window = ComputeWindow();
  if (!window) {
    ForEachSeriesWithKey(chart, key, [&chart](int series) { chart.ClearSeries(series); });
    return;
  }
  // An empty collector clears its series and leaves the axis as it was.
  chart.SetBottomAxisRange(ChartSeconds(window->Start), ChartSeconds(window->End));
  ForEachSeriesWithKey(chart, key, [&chart](int series) { chart.ClearSeries(series); });
  ForEachSeriesWithKey(chart, key, [&](int series) {
    chart.BeginUpdate(series);
    for (int i = window->First; i <= window->Last; ++i) {
      const TValueSample& sample = samples_[static_cast<size_t>(i)];
      chart.AddPoint(series, ChartSeconds(sample.DateTime), sample.Value, kSeriesColor);
    }
    chart.EndUpdate(series);
  });
}

TColor TValueCollector::DistributionColor(double v, bool negate) const {
  const TZoneColors colors{colorBelow_, colorBetween_, colorAbove_};
  return colors.Of(ZoneOf(v, lowLimit_, highLimit_, negate));
}

void TValueCollector::PlotDistribution(IChartSeriesSink& chart, int key, bool negate) const {
  if (samples_.empty()) return;
  ForEachSeriesWithKey(chart, key, [&chart](int series) { chart.ClearSeries(series); });
  const bool gray = chart.IsMonochrome();
  const auto shown = [gray](TColor c) { return gray ? GrayColor(c) : c; };
  const TZoneColors colors{shown(colorBelow_), shown(colorBetween_), shown(colorAbove_)};
  ForEachSeriesWithKey(chart, key, [&](int series) {
    chart.BeginUpdate(series);
    distribution_.ForEachBin([&](const TDistributionBin& bin) {
      const TColor color = colors.Of(ZoneOf(bin.Value, lowLimit_, highLimit_, negate));
      // With negate the bins are drawn mirrored, while zones are still judged on the unmirrored
      // value.
      chart.AddPoint(series, negate ? -bin.Value : bin.Value, bin.Percentage, color);
    });
    chart.EndUpdate(series);
  });
}

}  // namespace qv
