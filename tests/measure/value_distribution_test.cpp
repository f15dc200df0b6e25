/*
 * Tests TValueDistribution, both directly and through a TValueCollector. Values are rounded to
 * 0.01 and counted into ascending bins alongside marker bins at 0 and the two limits. Each bin
 * carries its count, the count of itself and every bin above it, and that number as a percentage
 * of all counted values. A list-based reference runs side by side with the collector on random
 * data, and the bins must match exactly.
 */
#include "measure/value_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "measure/value_collector.h"

namespace qv {
namespace {

// The distribution as the collector's contract describes it: a list of bins searched from the
// first, sorted after each new bin, cumulative counts and percentages redone after every value.
class ReferenceDistribution {
 public:
  ReferenceDistribution(bool enabled, double low, double high)
      : enabled_(enabled), low_(low), high_(high) {}

  // Markers are created on the first value even when counting is disabled, so a disabled
  // distribution still shows 0, low and high with zero counts.
  void Add(double value) {
    if (bins_.empty()) {
      for (const double marker : {0.0, low_, high_}) bins_.push_back({marker, 0, 0, 0});
      SortBins();  // kept ascending also when a limit is negative or the limits are swapped
    }
    if (!enabled_) return;
    const double rounded = std::nearbyint(value * 100.0) / 100.0;
    // Equal limits give two marker bins with one value; find_if takes the first, so the second
    // stays at zero.
    const auto found =
        std::find_if(bins_.begin(), bins_.end(),
                     [rounded](const TDistributionBin& b) { return b.Value == rounded; });
    if (found != bins_.end()) {
      ++found->Count;
    } else {
      bins_.push_back({rounded, 1, 0, 0});
      std::stable_sort(
          bins_.begin(), bins_.end(),
          [](const TDistributionBin& a, const TDistributionBin& b) { return a.Value < b.Value; });
    }
    // Walking down from the highest bin, each Cumulative is its Count plus all counts above it, so
    // bins_[0] holds the total.
    int64_t above = 0;
    for (auto it = bins_.rbegin(); it != bins_.rend(); ++it) {
      it->Cumulative = it->Count + above;
      above += it->Count;
    }
    for (TDistributionBin& b : bins_) {
      // Percentages divide by that total. In the expected bins below, 5 of 6 values lie at or
      // above 75, giving 83.3.
      b.Percentage =
          static_cast<double>(b.Cumulative) / static_cast<double>(bins_[0].Cumulative) * 100.0;
    }
  }

  const std::vector<TDistributionBin>& Bins() const { return bins_; }

 private:
  void SortBins() {
    std::stable_sort(
        bins_.begin(), bins_.end(),
        [](const TDistributionBin& a, const TDistributionBin& b) { return a.Value < b.Value; });
  }

  bool enabled_;
  double low_;
  double high_;
  std::vector<TDistributionBin> bins_;
};

TValueCollector Collector(bool enabled, double low, double high) {
  TValueCollector c;
  c.SetDistributionEnabled(enabled);
  c.SetLimits(low, high);
  return c;
}

TEST(ValueDistribution, MarkersPercentagesAndCumulativeCounts) {
  TValueCollector c = Collector(true, 75, 80);
  uint32_t t = 0;
  for (const double v : {74.99, 75.0, 75.004, 77.0, 80.0, 80.01}) {
    c.AddValue(t, TBucketRule::brMax, v, ClockTimeFromMs(t));
    t += 100;
  }
  // 75.004 rounds to 75.0 and joins that bin, so the 75 bin counts 2.
  const std::vector<TDistributionBin> expected = {
      {0.0, 0, 100.0, 6},          {74.99, 1, 100.0, 6},        {75.0, 2, 5.0 / 6 * 100, 5},
      {77.0, 1, 3.0 / 6 * 100, 3}, {80.0, 1, 2.0 / 6 * 100, 2}, {80.01, 1, 1.0 / 6 * 100, 1},
  };
  EXPECT_EQ(c.Bins(), expected);
}

TEST(ValueDistribution, DisabledKeepsOnlyTheMarkers) {
  TValueCollector c = Collector(false, 75, 80);
  c.AddValue(0, TBucketRule::brMax, 76, ClockTimeFromMs(0));
  EXPECT_EQ(c.Bins(), (std::vector<TDistributionBin>{{0, 0, 0, 0}, {75, 0, 0, 0}, {80, 0, 0, 0}}));
}

TEST(ValueDistribution, HalvesRoundToEven) {
  // 0.125 * 100 is 12.5, which rounds to the even 12, while 37.5 rounds up to 38.
  EXPECT_EQ(TValueDistribution::RoundToStep(0.125), 0.12);
  EXPECT_EQ(TValueDistribution::RoundToStep(0.375), 0.38);
  EXPECT_EQ(TValueDistribution::RoundToStep(-0.125), -0.12);
  EXPECT_EQ(TValueDistribution::RoundToStep(75.004), 75.0);
}

TEST(ValueDistribution, NegativeZeroFallsOnTheZeroMarker) {
  TValueDistribution d;
  d.EnsureMarkers(75, 80);
  // -0.001 rounds to -0.0, which compares equal to the 0 marker, so it is counted there and no bin
  // is added.
  d.Count(-0.001);
  ASSERT_EQ(d.BinCount(), 3U);
  EXPECT_EQ(d.Bins()[0].Count, 1);
}

TEST(ValueDistribution, NotANumberIsNotCounted) {
  TValueDistribution d;
  d.EnsureMarkers(75, 80);
  d.Count(std::nan(""));
  EXPECT_EQ(d.CountedValues(), 0);
  EXPECT_EQ(d.BinCount(), 3U);
}

TEST(ValueDistribution, MatchesTheListAlgorithm) {
  struct Setup {
    bool Enabled;
    double Low, High;
    double Spread;  // values are uniform in [-spread / 4, spread]
  };
  // The setups cover equal limits, both limits at 0, a limit off the 0.01 step, a negative limit,
  // disabled counting and swapped limits.
  const Setup setups[] = {
      {true, 75, 80, 100},    {true, 75, 75, 90}, {true, 0, 0, 2},      {true, 0, 80, 100},
      {true, 75.005, 80, 80}, {true, -5, 5, 10},  {false, 75, 80, 100}, {true, 80, 75, 100},
  };
  std::mt19937 random(11);
  for (const Setup& s : setups) {
    TValueCollector c = Collector(s.Enabled, s.Low, s.High);
    ReferenceDistribution reference(s.Enabled, s.Low, s.High);
    std::uniform_real_distribution<double> value(-s.Spread / 4, s.Spread);
    for (uint32_t i = 0; i < 3000; ++i) {
      // Some values on exact steps and on the markers, the rest anywhere.
      double v = value(random);
      if (i % 3 == 0) v = std::round(v * 10) / 10;
      if (i % 97 == 0) v = s.Low;
      if (i % 89 == 0) v = 0;
      // Device times 20 ms apart make brMax merge values, yet the distribution counts each one, as
      // the reference does.
      c.AddValue(i * 20, TBucketRule::brMax, v, ClockTimeFromMs(i));
      reference.Add(v);
      if (i % 500 == 0 || i == 2999) {
        ASSERT_EQ(c.Bins(), reference.Bins()) << s.Low << " " << s.High << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace qv
