/*
 * Tests the decimator that merges history rows into a fixed number of equal time columns over a
 * half-open range. Each column keeps the lowest minimum, the highest maximum, the count-weighted
 * mean and the total count, stamped with the time of its first row. Rows outside the range are
 * dropped, and empty columns produce no point.
 */
#include "history/history_decimator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qv::THistoryDecimator;
using qv::THistoryPoint;

// One row per second over an hour, the mean at 10 and the band 9..11.
std::vector<THistoryPoint> FlatHour() {
  std::vector<THistoryPoint> rows;
  // Each row has the time s * 1000 ms, minimum 9, mean 10, maximum 11 and count 1.
  for (int64_t s = 0; s < 3600; ++s) rows.push_back({s * 1000, 9, 10, 11, 1});
  return rows;
}

TEST(HistoryDecimatorTest, OneRowPeakSurvivesInItsColumnOnly) {
  std::vector<THistoryPoint> rows = FlatHour();
  rows[1234].Max = 95;
  rows[2345].Min = -40;
  // Spreading 3600 s over 100 columns gives 36 s per column, hence the count of 36 checked below.
  THistoryDecimator decimator(0, 3'600'000, 100);
  for (const THistoryPoint& r : rows) decimator.Add(r);
  const std::vector<THistoryPoint> points = decimator.Take();

  ASSERT_EQ(points.size(), 100u);
  int peaks = 0;
  int dips = 0;
  for (const THistoryPoint& p : points) {
    peaks += p.Max == 95;
    dips += p.Min == -40;
    EXPECT_EQ(p.Count, 36);
    EXPECT_DOUBLE_EQ(p.Mean, 10);
  }
  EXPECT_EQ(peaks, 1);
  EXPECT_EQ(dips, 1);
  // Column 34 holds seconds 1224..1259 and starts at its first row.
  EXPECT_EQ(points[34].TimeMs, 1'224'000);
  // Row 1234 falls in column 1234 / 36 = 34, which begins at 34 * 36 = 1224 s.
  EXPECT_EQ(points[34].Max, 95);
}

TEST(HistoryDecimatorTest, MeanIsWeightedByCountAndRowsOutsideAreDropped) {
  THistoryDecimator decimator(1000, 2000, 1);
  decimator.Add({999, -100, -100, -100, 5});  // before the range
  decimator.Add({1000, 1, 2, 3, 1});
  decimator.Add({1500, 4, 6, 8, 3});
  decimator.Add({2000, 100, 100, 100, 5});  // at the range's end: outside
  const std::vector<THistoryPoint> points = decimator.Take();
  ASSERT_EQ(points.size(), 1u);
  // The mean is (2 * 1 + 6 * 3) / 4 = 5. The minimum 1 and time 1000 come from the first row, the
  // maximum 8 from the second, and the count is 1 + 3 = 4.
  EXPECT_EQ(points[0], (THistoryPoint{1000, 1, (2 + 3 * 6) / 4.0, 8, 4}));
}

TEST(HistoryDecimatorTest, SparseRowsKeepTheirOwnTimesAndGapsStayEmpty) {
  THistoryDecimator decimator(0, 1'000'000, 1000);
  // The columns are 1000 ms wide, so 10500 lies in column 10, yet the point keeps 10500 rather
  // than the column start.
  decimator.Add({10'500, 1, 2, 3, 1});
  decimator.Add({900'000, 4, 5, 6, 1});
  EXPECT_EQ(decimator.Take(),
            (std::vector<THistoryPoint>{{10'500, 1, 2, 3, 1}, {900'000, 4, 5, 6, 1}}));
}

}  // namespace
