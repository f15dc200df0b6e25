// Recent history and running statistics of one measured quantity of a connected device: the
// newest value, minimum/maximum/mean since the last reset, the samples of the visible time
// window and the distribution of the values. Values are output as stored.
// Used on the user-interface thread only; times are passed in, the clock is never read here.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "measure/chart_sink.h"
#include "measure/clock_time.h"
#include "measure/color.h"
#include "measure/value_distribution.h"

namespace qv {

// How a value arriving less than 100 ms of device time after the newest sample was opened is
// merged into that sample.
enum class TBucketRule : uint8_t {
  brNew = 0,   // never merged: every value opens a new sample
  brMax = 1,   // the sample keeps the larger value
  brMin = 2,   // the sample keeps the smaller value
  brMean = 3,  // the sample becomes the mean of the values merged into it (not the opening one)
};

struct TValueSample {
  double Value = 0;
  uint32_t DeviceTime = 0;  // ms, the device's counter
  TClockTime DateTime{};    // anchor time + (deviceTime - anchor counter) ms

  bool operator==(const TValueSample&) const = default;
};

// The samples to draw: indices first..last of Samples(), and the bottom axis range.
struct TValueWindow {
  int First = 0;
  int Last = 0;
  TClockTime Start{};
  TClockTime End{};
  int64_t DurationMs = 0;  // whole ms between the first sample and the newest one

  bool operator==(const TValueWindow&) const = default;
};

class TValueCollector {
 public:
  static constexpr double kUnset = 4294967295.0;
  static constexpr uint32_t kMergeSpanMs = 100;

  TValueCollector() = default;

  // Frees samples and bins; statistics and the time anchor return to their initial values.
  // The configuration (limits, colours, spans, distribution switch) is kept.
  void Reset();

  // `counter` is the device time in ms, `receivedAt` the local time the value arrived.
  // A NaN value is ignored.
  void AddValue(uint32_t counter, TBucketRule rule, double value, TClockTime receivedAt);

  // Statistics since the last reset; 0 before the first value.
  double Mean() const;
  double LastValue() const;
  double MaxValue() const;
  double MinValue() const;

  // Index of the newest sample whose date-time is earlier than `t` (a sample exactly at `t` is
  // not older), or -1; also -1 when no sample is later than `t`.
  int FindOlderThan(TClockTime t) const;

  // nullopt without samples. The window starts at the newest sample older than the newest
  // sample's date-time minus WindowSpanMs (else at sample 0) and spans at least WindowSpanMs.
  std::optional<TValueWindow> ComputeWindow() const;

  // Loads the visible window into every series of `chart` keyed `key` and fixes the bottom
  // axis to the window; without samples the series are only cleared.
  void PlotTimeSeries(IChartSeriesSink& chart, int key) const;

  // Loads the distribution (x = bin value, or its negation; y = percentage) into every series
  // keyed `key`, coloured by the limits; grey colours on a monochrome chart. Without samples the
  // series keep what they show.
  void PlotDistribution(IChartSeriesSink& chart, int key, bool negate) const;

  // Colour of a distribution point at bin value `v`, before any monochrome conversion.
  TColor DistributionColor(double v, bool negate) const;

  const std::deque<TValueSample>& Samples() const { return samples_; }
  std::vector<TDistributionBin> Bins() const { return distribution_.Bins(); }
  const TValueDistribution& Distribution() const { return distribution_; }
  uint32_t ValueCount() const { return valueCount_; }
  double Total() const { return total_; }
  TClockTime StartTime() const { return startTime_; }
  uint32_t StartCounter() const { return startCounter_; }

  double LowLimit() const { return lowLimit_; }
  double HighLimit() const { return highLimit_; }
  void SetLimits(double low, double high) {
    lowLimit_ = low;
    highLimit_ = high;
  }
  bool DistributionEnabled() const { return distributionEnabled_; }
  void SetDistributionEnabled(bool enabled) { distributionEnabled_ = enabled; }
  TColor ColorBelow() const { return colorBelow_; }
  TColor ColorBetween() const { return colorBetween_; }
  TColor ColorAbove() const { return colorAbove_; }
  void SetColors(TColor below, TColor between, TColor above) {
    colorBelow_ = below;
    colorBetween_ = between;
    colorAbove_ = above;
  }
  int32_t WindowSpanMs() const { return windowSpanMs_; }
  void SetWindowSpanMs(int32_t ms) { windowSpanMs_ = ms; }
  int32_t RetentionMs() const { return retentionMs_; }
  void SetRetentionMs(int32_t ms) { retentionMs_ = ms; }

 private:
  void AppendSample(uint32_t counter, double value);
  void MergeIntoNewest(TBucketRule rule, double value);
  void Prune(TClockTime newestBefore);

  std::deque<TValueSample> samples_;
  // Adjacent sample pairs whose date-times go backwards (after re-anchoring); while 0 the
  // samples are sorted by date-time and searches may bisect.
  int descents_ = 0;
  TValueDistribution distribution_;

  double minValue_ = kUnset;
  double maxValue_ = kUnset;
  uint32_t valueCount_ = 0;
  double total_ = 0;
  uint32_t bucketCount_ = 0;
  double bucketSum_ = 0;
  TClockTime startTime_{};
  uint32_t startCounter_ = 0;

  double lowLimit_ = 0;
  double highLimit_ = 0;
  TColor colorBelow_ = RgbColor(0, 128, 0);
  TColor colorBetween_ = RgbColor(255, 255, 0);
  TColor colorAbove_ = RgbColor(255, 0, 0);
  int32_t windowSpanMs_ = 60000;
  int32_t retentionMs_ = 180000;
  bool distributionEnabled_ = false;
};

}  // namespace qv
