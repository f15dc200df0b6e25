/*
 * Tests TValueCollector, which takes values stamped with a 32-bit millisecond device counter and a
 * reception time, turns them into samples and keeps running statistics. A value opens a new sample
 * unless it falls within 100 ms of the current sample's opening, in which case the bucket rule
 * merges it. Date-times come from an anchor that pairs a reception time with a counter reading,
 * and the anchor is re-set when the counter goes back or wraps. The tests also cover pruning past
 * the retention span, the search for the newest sample older than a time, the plot window, and the
 * device collectors.
 */
#include "measure/value_collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "measure/device_collectors.h"

namespace qv {
namespace {

// Any base works here; every time in these tests is an offset in ms from it.
constexpr int64_t kT0 = 1'700'000'000'000;

TClockTime At(int64_t msAfterT0) { return ClockTimeFromMs(kT0 + msAfterT0); }

std::vector<double> Values(const TValueCollector& c) {
  std::vector<double> values;
  for (const TValueSample& s : c.Samples()) values.push_back(s.Value);
  return values;
}

// Two samples, the newest at device time 0, as the merging cases start from.
TValueCollector WithTwoSamples(TBucketRule rule) {
  TValueCollector c;
  c.AddValue(0, rule, 1.0, At(0));
  // Both values share device time 0, and the second still opens a sample as one of the first two.
  // Later values at 1000 or beyond lie far more than 100 ms after it.
  c.AddValue(0, rule, 2.0, At(0));
  return c;
}

TEST(ValueCollector, EmptyCollectorAnswersZero) {
  const TValueCollector c;
  EXPECT_EQ(c.MinValue(), 0.0);
  EXPECT_EQ(c.MaxValue(), 0.0);
  EXPECT_EQ(c.Mean(), 0.0);
  EXPECT_EQ(c.LastValue(), 0.0);
  EXPECT_EQ(c.FindOlderThan(At(0)), -1);
  EXPECT_FALSE(c.ComputeWindow().has_value());
  EXPECT_TRUE(c.Bins().empty());
}

// The two values are only 10 ms apart, which would otherwise merge under the merging rules, yet
// both open samples.
TEST(ValueCollector, FirstTwoValuesAlwaysOpenSamples) {
  for (const TBucketRule rule :
       {TBucketRule::brNew, TBucketRule::brMax, TBucketRule::brMin, TBucketRule::brMean}) {
    TValueCollector c;
    c.AddValue(500, rule, 3.0, At(0));
    c.AddValue(510, rule, 4.0, At(10));
    EXPECT_EQ(Values(c), (std::vector<double>{3.0, 4.0})) << static_cast<int>(rule);
  }
}

TEST(ValueCollector, ValuesWithin100MsMergeByTheRule) {
  struct Case {
    TBucketRule Rule;
    std::vector<double> Fed;  // at device times 1000, 1010, 1020
    std::vector<double> Added;
  };
  // brNew keeps each of the three values as its own sample, while brMax and brMin keep only the
  // extreme. Under brMean, (20 + 30) / 2 = 25 replaces the opening 10.
  const Case cases[] = {
      {TBucketRule::brMax, {5, 9, 7}, {9}},
      {TBucketRule::brMin, {5, 9, 3}, {3}},
      {TBucketRule::brMean, {10, 20, 30}, {25}},  // the opening value is not averaged in
      {TBucketRule::brNew, {5, 9, 7}, {5, 9, 7}},
  };
  for (const Case& c : cases) {
    TValueCollector collector = WithTwoSamples(c.Rule);
    for (size_t i = 0; i < c.Fed.size(); ++i) {
      collector.AddValue(1000 + 10 * static_cast<uint32_t>(i), c.Rule, c.Fed[i],
                         At(1000 + 10 * static_cast<int64_t>(i)));
    }
    std::vector<double> expected{1.0, 2.0};
    expected.insert(expected.end(), c.Added.begin(), c.Added.end());
    EXPECT_EQ(Values(collector), expected) << static_cast<int>(c.Rule);
  }
}

TEST(ValueCollector, MergeSpanEndsAt100Ms) {
  TValueCollector c = WithTwoSamples(TBucketRule::brMax);
  c.AddValue(1000, TBucketRule::brMax, 5, At(1000));
  c.AddValue(1099, TBucketRule::brMax, 6, At(1099));  // merged: 99 ms after the opening
  c.AddValue(1199, TBucketRule::brMax, 1, At(1199));  // opens: 100 ms after the opening
  EXPECT_EQ(Values(c), (std::vector<double>{1, 2, 6, 1}));
}

// The 1100 value opens a sample because the span counts from the opening at 1000, not from the
// last merged value at 1020. The earlier bucket gave (10 + 20) / 2 = 15, and the new one averages
// only the 4.
TEST(ValueCollector, MeanBucketRestartsWithEachSample) {
  TValueCollector c = WithTwoSamples(TBucketRule::brMean);
  for (const auto& [time, value] : std::vector<std::pair<uint32_t, double>>{
           {1000, 100}, {1010, 10}, {1020, 20}, {1100, 100}, {1110, 4}}) {
    c.AddValue(time, TBucketRule::brMean, value, At(time));
  }
  EXPECT_EQ(Values(c), (std::vector<double>{1, 2, 15, 4}));
}

// A date-time is StartTime plus how far the counter has advanced past StartCounter. For example,
// 5250 - 5000 gives At(250), even though the value arrived at At(900).
TEST(ValueCollector, DateTimesFollowTheDeviceClockFromTheAnchor) {
  TValueCollector c;
  c.AddValue(5000, TBucketRule::brNew, 1, At(0));
  c.AddValue(5250, TBucketRule::brNew, 2, At(900));  // reception time is not used
  c.AddValue(6000, TBucketRule::brNew, 3, At(950));
  EXPECT_EQ(c.StartTime(), At(0));
  EXPECT_EQ(c.StartCounter(), 5000U);
  ASSERT_EQ(c.Samples().size(), 3U);
  EXPECT_EQ(c.Samples()[1].DateTime, At(250));
  EXPECT_EQ(c.Samples()[2].DateTime, At(1000));
  EXPECT_EQ(c.Samples()[2].DeviceTime, 6000U);
}

TEST(ValueCollector, DeviceTimeGoingBackwardsReanchors) {
  TValueCollector c;
  c.AddValue(5000, TBucketRule::brMax, 1, At(0));
  c.AddValue(6000, TBucketRule::brMax, 2, At(1000));
  c.AddValue(7000, TBucketRule::brMax, 3, At(2000));
  // Device restart: the counter starts again near 0; the value opens a sample at reception.
  c.AddValue(40, TBucketRule::brMax, 4, At(2600));
  c.AddValue(90, TBucketRule::brMax, 9, At(2650));  // merged into the new sample
  // After the re-anchor at counter 40 and At(2600), 140 is 100 ms past the opening, so it opens a
  // sample dated At(2700).
  c.AddValue(140, TBucketRule::brMax, 5, At(2700));
  EXPECT_EQ(c.StartTime(), At(2600));
  EXPECT_EQ(c.StartCounter(), 40U);
  ASSERT_EQ(c.Samples().size(), 5U);
  EXPECT_EQ(c.Samples()[2].DateTime, At(2000));  // earlier samples keep their date-times
  EXPECT_EQ(c.Samples()[3].DateTime, At(2600));
  EXPECT_EQ(c.Samples()[3].Value, 9);
  EXPECT_EQ(c.Samples()[4].DateTime, At(2700));
}

// Counter differences are taken modulo 2^32. 0x10 is 0x20 = 32 ms past the opening at 0xFFFFFFF0,
// so it merges; 0x60 is 0x70 = 112 ms past, so it opens a sample.
TEST(ValueCollector, CounterWrapReanchors) {
  TValueCollector c;
  c.AddValue(0xFFFFFF00U, TBucketRule::brMax, 1, At(0));
  c.AddValue(0xFFFFFFF0U, TBucketRule::brMax, 2, At(240));
  c.AddValue(0xFFFFFFFFU, TBucketRule::brMax, 3, At(255));  // merged
  // 32 ms after the sample's opening across the wrap: merged, but the time base moves.
  c.AddValue(0x10U, TBucketRule::brMax, 4, At(290));
  ASSERT_EQ(c.Samples().size(), 2U);
  EXPECT_EQ(c.Samples()[1].Value, 4);
  EXPECT_EQ(c.StartTime(), At(290));
  c.AddValue(0x60U, TBucketRule::brMax, 5, At(370));  // 112 ms after: a sample at reception
  ASSERT_EQ(c.Samples().size(), 3U);
  EXPECT_EQ(c.Samples()[1].DateTime, At(240));
  EXPECT_EQ(c.Samples()[2].DateTime, At(370));
  c.AddValue(0x100U, TBucketRule::brMax, 6, At(500));
  // Relative to the anchor at 0x10 and At(290), 0x100 lies 240 ms later, which is the same At(530)
  // as 370 + 0xA0.
  EXPECT_EQ(c.Samples()[3].DateTime, At(370 + 0x100 - 0x60));
}

// Statistics count every value fed, not the samples. The -4 sample is replaced by 12 under brMax,
// yet MinValue still sees -4 and ValueCount is 4.
TEST(ValueCollector, StatisticsSinceResetIncludeMergedValues) {
  TValueCollector c = WithTwoSamples(TBucketRule::brMax);
  c.AddValue(1000, TBucketRule::brMax, -4, At(1000));
  c.AddValue(1010, TBucketRule::brMax, 12, At(1010));
  EXPECT_EQ(c.MinValue(), -4);
  EXPECT_EQ(c.MaxValue(), 12);
  EXPECT_EQ(c.ValueCount(), 4U);
  EXPECT_DOUBLE_EQ(c.Mean(), (1.0 + 2.0 - 4.0 + 12.0) / 4.0);
  EXPECT_EQ(c.LastValue(), 12);
}

// A NaN neither opens nor merges a sample, and it leaves the count and the mean unchanged.
TEST(ValueCollector, NotANumberIsIgnored) {
  TValueCollector c = WithTwoSamples(TBucketRule::brMax);
  c.SetDistributionEnabled(true);
  c.AddValue(1000, TBucketRule::brMax, std::nan(""), At(1000));
  EXPECT_EQ(c.ValueCount(), 2U);
  EXPECT_EQ(c.Samples().size(), 2U);
  EXPECT_EQ(c.Mean(), 1.5);
}

TEST(ValueCollector, ResetKeepsTheConfiguration) {
  TValueCollector c;
  c.SetDistributionEnabled(true);
  c.SetLimits(75, 80);
  c.SetWindowSpanMs(120000);
  for (uint32_t t = 0; t < 1000; t += 100) c.AddValue(t, TBucketRule::brMean, 76, At(t));
  c.AddValue(950, TBucketRule::brMean, 1000, At(950));  // a running mean bucket
  c.Reset();
  EXPECT_TRUE(c.Samples().empty());
  EXPECT_TRUE(c.Bins().empty());
  EXPECT_EQ(c.ValueCount(), 0U);
  EXPECT_EQ(c.Total(), 0.0);
  EXPECT_EQ(c.MaxValue(), 0.0);
  EXPECT_EQ(c.StartTime(), TClockTime{});
  EXPECT_EQ(c.StartCounter(), 0U);
  EXPECT_TRUE(c.DistributionEnabled());
  EXPECT_EQ(c.HighLimit(), 80);
  EXPECT_EQ(c.WindowSpanMs(), 120000);

  // After Reset the next two values open samples again, as at the start. 70 then merges into the
  // sample opened at 60, so the mean covers only 7, and then (7 + 9) / 2 = 8.
  c.AddValue(50, TBucketRule::brMean, 3, At(7000));
  c.AddValue(60, TBucketRule::brMean, 5, At(7010));
  c.AddValue(70, TBucketRule::brMean, 7, At(7020));  // the bucket from before is gone
  EXPECT_EQ(Values(c), (std::vector<double>{3, 7}));
  c.AddValue(80, TBucketRule::brMean, 9, At(7030));
  EXPECT_EQ(Values(c), (std::vector<double>{3, 8}));
  EXPECT_EQ(c.StartTime(), At(7000));
}

// Samples 100 ms apart with date-times t0, t0 + 100, ...
TValueCollector Series(int count) {
  TValueCollector c;
  for (int i = 0; i < count; ++i) {
    // Only the first value sets the anchor, so the shared reception time At(0) is ignored
    // afterwards and date-times follow the counter.
    c.AddValue(static_cast<uint32_t>(i) * 100, TBucketRule::brNew, i, At(0));
  }
  return c;
}

// The last call of Series(1903) starts with 1902 samples, the newest at 190100 ms. The boundary at
// 10100 ms leaves samples 0..100 older, which is 101, and a batch needs more than 101.
TEST(ValueCollector, OldSamplesAreDroppedInBatchesOfMoreThan101) {
  // Before each call, the samples older than (newest - 180 s) are those below index count - 1801.
  TValueCollector c = Series(1903);  // the last call saw 101 old samples: nothing removed
  ASSERT_EQ(c.Samples().size(), 1903U);
  EXPECT_EQ(c.Samples().front().Value, 0);

  // With 1903 samples before this call the boundary is 10200 ms, so samples 0..101 lie below it.
  c.AddValue(1903 * 100, TBucketRule::brNew, 1903, At(0));  // 102 old samples: all removed
  ASSERT_EQ(c.Samples().size(), 1904U - 102U);
  EXPECT_EQ(c.Samples().front().Value, 102);
  // The second-newest sample is the newest from before the call, and nothing remains older than
  // 180 s before it, so the batch left no old sample behind.
  const TClockTime previous = c.Samples()[c.Samples().size() - 2].DateTime;
  EXPECT_EQ(c.FindOlderThan(previous - std::chrono::milliseconds{180000}), -1);

  // Each of these calls finds at most 101 old samples, so nothing is removed and the front stays
  // at 102.
  for (int i = 1904; i < 1904 + 101; ++i) {
    c.AddValue(static_cast<uint32_t>(i) * 100, TBucketRule::brNew, i, At(0));
  }
  EXPECT_EQ(c.Samples().size(), 1802U + 101U);
  EXPECT_EQ(c.Samples().front().Value, 102);
}

// 190110 is 10 ms past the newest opening and merges, yet the prune check still runs. Cutting
// retention to 170 s moves the boundary to 20100 ms, which leaves samples 0..200 below it.
TEST(ValueCollector, MergingAlsoPrunes) {
  TValueCollector c = Series(1902);
  c.AddValue(1901 * 100 + 10, TBucketRule::brMax, 5000, At(0));  // 101 old samples
  EXPECT_EQ(c.Samples().size(), 1902U);
  c.SetRetentionMs(170000);  // now 201 samples are older than the boundary
  c.AddValue(1901 * 100 + 20, TBucketRule::brMax, 1, At(0));
  EXPECT_EQ(c.Samples().size(), 1902U - 201U);
  EXPECT_EQ(c.Samples().front().Value, 201);
  EXPECT_EQ(c.Samples().back().Value, 5000);
}

// Samples exactly at t do not count as older, so t = 100 gives index 0, not 1.
TEST(ValueCollector, FindOlderThanExcludesSamplesAtTheBoundary) {
  const TValueCollector c = Series(10);  // date-times 0, 100, ..., 900
  struct Case {
    int64_t T;
    int Index;
  };
  const Case cases[] = {{-5, -1}, {0, -1},   {1, 0},    {100, 0},  {250, 2},
                        {899, 8}, {900, -1}, {901, -1}, {5000, -1}};
  // Nothing later than the newest sample: -1, as the search ends without a later sample.
  for (const Case& k : cases) EXPECT_EQ(c.FindOlderThan(At(k.T)), k.Index) << k.T;
}

// The search as the collector's contract describes it, step by step.
int ReferenceFindOlderThan(const std::deque<TValueSample>& s, TClockTime t) {
  // Bisects to a sample later than t, then walks back over samples not older than t. After
  // restarts, date-times are out of order and the answer depends on where the bisection lands, so
  // the collector has to follow these exact steps, not just any search that is correct on sorted
  // data.
  int lo = 0;
  int hi = static_cast<int>(s.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (t >= s[static_cast<size_t>(mid)].DateTime) {
      lo = mid + 1;
    } else {
      int i = mid;
      while (i > 0 && s[static_cast<size_t>(i)].DateTime >= t) --i;
      return s[static_cast<size_t>(i)].DateTime < t ? i : -1;
    }
  }
  return -1;
}

TEST(ValueCollector, FindOlderThanMatchesTheStepwiseSearch) {
  // A fixed seed makes every round repeatable.
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    // Some rounds without restarts (sorted samples), some with frequent or rare ones.
    const unsigned restartOdds = round % 3 == 0 ? 0 : (round % 3 == 1 ? 50 : 400);
    TValueCollector c;
    // A 5 s retention keeps pruning active, so searches also run on pruned deques.
    c.SetRetentionMs(5000);
    uint32_t counter = 1000;
    int64_t received = 0;
    for (int i = 0; i < 1500; ++i) {
      received += 20;
      // A restarting device whose clock ran ahead of the reception time: date-times go back.
      const bool restart = restartOdds != 0 && random() % restartOdds == 0;
      // Between restarts the counter gains 20 to 219 per 20 ms of reception, so the device clock
      // runs ahead. A restart re-anchored at reception then dates later samples before earlier
      // ones.
      counter = restart ? static_cast<uint32_t>(random() % 500) : counter + 20 + random() % 200;
      c.AddValue(counter, TBucketRule::brMax, i, At(received));
      if (i % 100 != 99) continue;
      const int64_t first = ClockTimeMs(c.Samples().front().DateTime) - kT0;
      const int64_t last = ClockTimeMs(c.Samples().back().DateTime) - kT0;
      // Probe times run 50 ms beyond both ends in steps of 7, which hits boundaries, gaps and the
      // -1 cases.
      for (int64_t t = std::min(first, last) - 50; t <= std::max(first, last) + 50; t += 7) {
        ASSERT_EQ(c.FindOlderThan(At(t)), ReferenceFindOlderThan(c.Samples(), At(t)))
            << round << " " << i << " " << t;
      }
    }
  }
}

TEST(ValueCollector, WindowOfAShortHistorySpansTheFullWidth) {
  const TValueCollector c = Series(51);  // 5 s of history, window 60 s
  const std::optional<TValueWindow> w = c.ComputeWindow();
  ASSERT_TRUE(w.has_value());
  // With history shorter than the span, the window starts at the first sample and ends a full span
  // later. The last field, 5000, is the newest date-time minus the first.
  EXPECT_EQ(*w, (TValueWindow{0, 50, At(0), At(60000), 5000}));
}

TEST(ValueCollector, WindowOfALongHistoryStartsBeforeTheSpan) {
  TValueCollector c = Series(1201);  // 0 .. 120 s
  std::optional<TValueWindow> w = c.ComputeWindow();
  ASSERT_TRUE(w.has_value());
  // The newest sample older than 120 s - 60 s is the one at 59.9 s.
  EXPECT_EQ(*w, (TValueWindow{599, 1200, At(59900), At(120000), 60100}));

  // A 180 s span exceeds the 120 s of history, so the window falls back to starting at the first
  // sample and ends at At(180000).
  c.SetWindowSpanMs(180000);
  w = c.ComputeWindow();
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(*w, (TValueWindow{0, 1200, At(0), At(180000), 120000}));
}

TEST(DeviceCollectors, DistributionOnlyForTheDeviationQuantities) {
  const auto collectors = MakeDeviceCollectors();
  for (size_t i = 0; i < collectors.size(); ++i) {
    const bool deviation = i < 3;
    EXPECT_EQ(collectors[i].DistributionEnabled(), deviation) << i;
    EXPECT_EQ(collectors[i].LowLimit(), deviation ? 75.0 : 0.0) << i;
    EXPECT_EQ(collectors[i].HighLimit(), deviation ? 80.0 : 0.0) << i;
    // Retention is checked in whole minutes, so any value from 180000 to 239999 ms passes.
    EXPECT_EQ(collectors[i].RetentionMs() / 60000, 3);
  }
}

}  // namespace
}  // namespace qv
