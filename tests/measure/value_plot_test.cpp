/*
 * Tests how a TValueCollector draws into a chart through the sink interface, using TRecordingChart
 * to capture points, batches, clears and the axis range. PlotTimeSeries fills every series with a
 * matching key from the window's samples and sets the bottom axis to the window. PlotDistribution
 * draws each bin as a point at its value, optionally negated, with its percentage as y. Each point
 * is coloured by the bin's position against the limits, and greys are used on a monochrome chart.
 */
#include <gtest/gtest.h>

#include "measure/gray_color.h"
#include "measure/value_collector.h"
#include "tests/measure/recording_chart.h"

namespace qv {
namespace {

using qvtest::TChartPoint;
using qvtest::TRecordingChart;

constexpr int64_t kT0 = 1'700'000'000'000;
constexpr TColor kGreen = RgbColor(0, 128, 0);
constexpr TColor kYellow = RgbColor(255, 255, 0);
constexpr TColor kRed = RgbColor(255, 0, 0);

TClockTime At(int64_t ms) { return ClockTimeFromMs(kT0 + ms); }
// Converts a test offset through ChartSeconds, so expectations use the same x conversion as the
// plotting code.
double X(int64_t ms) { return ChartSeconds(At(ms)); }

// Device times 100 ms apart make each value open its own sample, and with the distribution on,
// each value is also counted into a bin.
TValueCollector Deviation(std::initializer_list<double> values, double low = 75, double high = 80) {
  TValueCollector c;
  c.SetDistributionEnabled(true);
  c.SetLimits(low, high);
  uint32_t t = 0;
  for (const double v : values) {
    c.AddValue(t, TBucketRule::brMax, v, At(0));
    t += 100;
  }
  return c;
}

TEST(PlotTimeSeries, FillsEverySeriesOfTheKeyWithTheWindow) {
  TValueCollector c;
  for (uint32_t i = 0; i < 5; ++i) c.AddValue(i * 100, TBucketRule::brMax, i * 2.5, At(0));
  // With keys 0, 3, 0, series 0 and 2 share the plotted key. Series 1 was seeded with a point and
  // must come through untouched, with no clear.
  TRecordingChart chart({0, 3, 0});
  chart.At(1).Points.push_back({1, 1, 1});

  c.PlotTimeSeries(chart, 0);

  ASSERT_TRUE(chart.Range().has_value());
  // Five samples over 0.4 s are shorter than the 60 s span, so the range runs a full span from the
  // first sample.
  EXPECT_EQ(*chart.Range(), std::make_pair(X(0), X(60000)));
  const std::vector<TChartPoint> expected = {{X(0), 0, kSeriesColor},
                                             {X(100), 2.5, kSeriesColor},
                                             {X(200), 5, kSeriesColor},
                                             {X(300), 7.5, kSeriesColor},
                                             {X(400), 10, kSeriesColor}};
  for (const int s : {0, 2}) {
    EXPECT_EQ(chart.Series(s).Points, expected) << s;
    EXPECT_EQ(chart.Series(s).Batches, 1) << s;
  }
  EXPECT_EQ(chart.Series(1).Points.size(), 1U);
  EXPECT_EQ(chart.Series(1).Clears, 0);
  EXPECT_EQ(chart.Faults(), 0);
}

TEST(PlotTimeSeries, DrawsOnlyTheWindow) {
  TValueCollector c;
  c.SetWindowSpanMs(1000);
  for (uint32_t i = 0; i < 50; ++i) c.AddValue(i * 100, TBucketRule::brNew, i, At(0));
  TRecordingChart chart({7});
  c.PlotTimeSeries(chart, 7);
  // From the newest sample older than 4.9 s - 1 s (3.8 s) to the newest one.
  ASSERT_EQ(chart.Series(0).Points.size(), 12U);
  EXPECT_EQ(chart.Series(0).Points.front().X, X(3800));
  EXPECT_EQ(chart.Series(0).Points.back().X, X(4900));
  // History is longer than the span here, so the range ends at the newest sample rather than a
  // full span after the start.
  EXPECT_EQ(*chart.Range(), std::make_pair(X(3800), X(4900)));
}

TEST(PlotTimeSeries, EmptyCollectorOnlyClears) {
  const TValueCollector c;
  TRecordingChart chart({2, 1});
  chart.At(0).Points.push_back({1, 1, 1});
  chart.At(1).Points.push_back({1, 1, 1});
  // Only the series with key 2 is cleared, and with no window no axis range is set.
  c.PlotTimeSeries(chart, 2);
  EXPECT_TRUE(chart.Series(0).Points.empty());
  EXPECT_EQ(chart.Series(1).Points.size(), 1U);
  EXPECT_FALSE(chart.Range().has_value());
}

std::vector<TColor> Colors(const qvtest::TRecordedSeries& s) {
  std::vector<TColor> colors;
  for (const TChartPoint& p : s.Points) colors.push_back(p.Color);
  return colors;
}

TEST(PlotDistribution, ColoursAtTheLimitsDependOnNegation) {
  const TValueCollector c = Deviation({74.99, 75.0, 77.0, 80.0, 80.01});
  // Bins: 0, 74.99, 75, 77, 80, 80.01.
  TRecordingChart chart({1, 1});
  c.PlotDistribution(chart, 1, false);
  // Without negation 75 itself is still green and 80 still yellow; only values above a limit
  // change colour.
  EXPECT_EQ(Colors(chart.Series(0)),
            (std::vector<TColor>{kGreen, kGreen, kGreen, kYellow, kYellow, kRed}));
  EXPECT_EQ(chart.Series(1).Points, chart.Series(0).Points);
  // The y value is the percentage: four of the five values are at or above 75, giving 80.
  EXPECT_EQ(chart.Series(0).Points[2], (TChartPoint{75.0, 80.0, kGreen}));

  TRecordingChart negated({3});
  // With negation x becomes -75, and the bins at the limits move up a zone: 75 turns yellow and 80
  // red.
  c.PlotDistribution(negated, 3, true);
  EXPECT_EQ(Colors(negated.Series(0)),
            (std::vector<TColor>{kGreen, kGreen, kYellow, kYellow, kRed, kRed}));
  EXPECT_EQ(negated.Series(0).Points[2], (TChartPoint{-75.0, 80.0, kYellow}));
  EXPECT_EQ(negated.Faults(), 0);
}

TEST(PlotDistribution, EqualLimitsHaveNoMiddleZone) {
  const TValueCollector c = Deviation({74.99, 75.0, 75.01}, 75, 75);
  // Bins: 0, 74.99, 75 (two markers of the same value), 75.01.
  for (const bool negate : {false, true}) {
    TRecordingChart chart({0});
    // Either way, the two 75 bins stay green and only 75.01 is red.
    c.PlotDistribution(chart, 0, negate);
    EXPECT_EQ(Colors(chart.Series(0)), (std::vector<TColor>{kGreen, kGreen, kGreen, kGreen, kRed}))
        << negate;
  }
}

TEST(PlotDistribution, MonochromeUsesGreys) {
  const TValueCollector c = Deviation({10, 77, 90});
  TRecordingChart chart({0}, true);
  c.PlotDistribution(chart, 0, false);
  // Bins 0, 10 and 75 get green, 77 and 80 yellow, and 90 red, each passed through GrayColor.
  EXPECT_EQ(Colors(chart.Series(0)),
            (std::vector<TColor>{GrayColor(kGreen), GrayColor(kGreen), GrayColor(kGreen),
                                 GrayColor(kYellow), GrayColor(kYellow), GrayColor(kRed)}));
}

TEST(PlotDistribution, EmptyCollectorLeavesTheSeries) {
  TValueCollector c = Deviation({76, 77});
  // Reset empties the bins, markers included. PlotDistribution then neither clears nor adds,
  // unlike PlotTimeSeries, which clears matching series even when the collector is empty.
  c.Reset();
  TRecordingChart chart({0});
  chart.At(0).Points.push_back({1, 2, 3});
  c.PlotDistribution(chart, 0, false);
  EXPECT_EQ(chart.Series(0).Points, (std::vector<TChartPoint>{{1, 2, 3}}));
  EXPECT_EQ(chart.Series(0).Clears, 0);
}

TEST(PlotDistribution, ReplacesWhatTheSeriesShowed) {
  const TValueCollector c = Deviation({76});
  TRecordingChart chart({0});
  chart.At(0).Points.push_back({1, 2, 3});
  c.PlotDistribution(chart, 0, false);
  // With the single value 76, bins 0, 75 and 76 have it at or above them and show 100, while the
  // 80 marker shows 0. The seeded point is gone.
  EXPECT_EQ(chart.Series(0).Points,
            (std::vector<TChartPoint>{
                {0, 100, kGreen}, {75, 100, kGreen}, {76, 100, kYellow}, {80, 0, kYellow}}));
}

}  // namespace
}  // namespace qv
