// The MPX deviation views: series, information line, axis range and cursor read-outs.
#include "devicewin/deviation_view.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Base clock for every fed sample, in ms. The info line's measure time counts from it, so a
// refresh at kT0 + 3,723,000 reads 01:02:03.
constexpr int64_t kT0 = 1'000'000;

// Collector 0 gets `values`; collectors 1 and 2 get `pos` and `neg`, one value per 100 ms.
TDeviceCollectors Fill(const std::vector<double>& values, const std::vector<double>& pos = {},
                       const std::vector<double>& neg = {}) {
  TDeviceCollectors c = MakeDeviceCollectors();
  // Value i is added at i × 100 ms, both as the first argument and on the clock, each with brNew.
  // Four values therefore span 300 ms.
  const auto feed = [](TValueCollector& col, const std::vector<double>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
      col.AddValue(uint32_t(i * 100), TBucketRule::brNew, v[i],
                   ClockTimeFromMs(kT0 + int64_t(i) * 100));
    }
  };
  feed(c[0], values);
  feed(c[1], pos);
  feed(c[2], neg);
  return c;
}

TEST(DeviationView, TotalLineReportsOvershootAtTheLowLimitAndMeasureTime) {
  std::vector<double> values(1000, 50.0);
  // With the 75.0 at index 500, 23 of the 1000 values reach the 75 kHz limit: 23 / 1000 gives the
  // 2.3% overshoot.
  for (int i = 0; i < 22; ++i) values[size_t(i)] = 90.0;
  values[500] = 75.0;  // exactly at the limit counts
  const TDeviceCollectors c = Fill(values);
  TDeviationView view;
  view.Refresh(c, ClockTimeFromMs(kT0 + 3'723'000), "kHz");
  EXPECT_EQ(view.InfoLine(),
            QString::fromUtf8("Total: \u00B175.0 kHz - Overshoot:2.3%, Measure Time:01:02:03 "));
  EXPECT_EQ(view.AxisRange(), (std::pair<double, double>{0.0, 130.0}));
  EXPECT_FALSE(view.Points(kDeviationTotalKey).empty());
  EXPECT_TRUE(view.Points(kDeviationPosKey).empty()) << "only the active view is loaded";
}

// On the Pos side, four 80s are all at or above 75, giving 100%. The Neg side {50, 50, 76, 10} has
// one of four past the limit, giving 25%.
TEST(DeviationView, PosNegLineMirrorsTheNegativeSide) {
  const TDeviceCollectors c =
      Fill({70, 70}, std::vector<double>(4, 80.0), {50.0, 50.0, 76.0, 10.0});
  TDeviationView view;
  view.Refresh(c, ClockTimeFromMs(kT0 + 1000), "kHz");
  view.SetMode(TDeviationMode::PosNeg);
  // SetMode alone leaves the previous line in place; only the next Refresh builds the Pos/Neg
  // text.
  EXPECT_EQ(view.InfoLine(), "Total:");
  EXPECT_TRUE(view.SeriesActive(kDeviationNegKey));
  EXPECT_FALSE(view.SeriesActive(kDeviationTotalKey));
  view.Refresh(c, ClockTimeFromMs(kT0 + 1000), "kHz");
  EXPECT_EQ(view.InfoLine(),
            "Pos: 75.0 kHz - Overshoot:100.0%, Neg: -75.0 kHz - Overshoot:25.0%, Measure "
            "Time:00:00:01 ");
  // In PosNeg the axis is symmetric, -130 to 130, against 0 to 130 for Total.
  EXPECT_EQ(view.AxisRange(), (std::pair<double, double>{-130.0, 130.0}));
  for (const TDeviationPoint& p : view.Points(kDeviationNegKey)) EXPECT_LE(p.X, 0.0);
}

// A refresh whose collectors hold nothing keeps the earlier info line and points rather than
// blanking them.
TEST(DeviationView, EmptyCollectorsLeaveLineAndCurve) {
  const TDeviceCollectors full = Fill({80, 60});
  TDeviationView view;
  view.Refresh(full, ClockTimeFromMs(kT0 + 1000), "kHz");
  const QString line = view.InfoLine();
  const auto points = view.Points(kDeviationTotalKey);
  view.Refresh(Fill({}), ClockTimeFromMs(kT0 + 5000), "kHz");
  EXPECT_EQ(view.InfoLine(), line);
  EXPECT_EQ(view.Points(kDeviationTotalKey), points);
}

TEST(DeviationView, CursorsSnapAndFallBackToTheThreshold) {
  const TDeviceCollectors c = Fill({60, 75, 90, 95});
  TDeviationView view;
  view.Refresh(c, ClockTimeFromMs(kT0), "kHz");
  auto r = view.Readouts(75.0, "kHz");
  ASSERT_EQ(r.size(), 1u);
  // With threshold 75 over {60, 75, 90, 95}, three of four values are at or above it, giving 75%.
  EXPECT_EQ(r[0].Text, " 75.0 kHz - 75.0% ");
  // 89 is not a point, so the cursor snaps to the 90 point, where two of four values remain: 50%.
  view.MoveCursor(kDeviationTotalKey, 89.0);
  r = view.Readouts(75.0, "kHz");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].X, 90.0);
  EXPECT_EQ(r[0].Y, 50.0);
  EXPECT_EQ(r[0].Text, " 90.0 kHz - 50.0% ");
  // A threshold that is not a bin: the cursor leaves the points only when it must.
  EXPECT_EQ(view.Readouts(74.3, "kHz").size(), 1u);
  view.Refresh(Fill({10, 20}), ClockTimeFromMs(kT0), "kHz");  // 90 is gone
  // Once 90 has left the data the cursor has no point to sit on, so there is no read-out and its X
  // falls back to the threshold 74.3.
  EXPECT_TRUE(view.Readouts(74.3, "kHz").empty());
  EXPECT_EQ(view.CursorX(kDeviationTotalKey), 74.3);
}

TEST(DeviationView, PosNegReadoutsSitOnBothSides) {
  // On each side one of two values is at or above 75, hence 50% on both; the Neg read-out shows
  // the limit negated.
  const TDeviceCollectors c = Fill({1}, {80, 70}, {80, 70});
  TDeviationView view;
  view.SetMode(TDeviationMode::PosNeg);
  view.Refresh(c, ClockTimeFromMs(kT0), "kHz");
  const auto r = view.Readouts(75.0, "kHz");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Text, " Pos: 75.0 kHz - 50.0% ");
  // The Pos read-out puts its label at the right, while the Neg one draws a line to zero.
  EXPECT_TRUE(r[0].LabelAtRight);
  EXPECT_EQ(r[1].Text, " Neg: -75.0 kHz - 50.0% ");
  EXPECT_TRUE(r[1].LineToZero);
}

TEST(DeviationView, MeasureTimeWrapsAfterADay) {
  EXPECT_EQ(MeasureTimeText(0), "00:00:00");
  EXPECT_EQ(MeasureTimeText(86'399'999), "23:59:59");
  // A day and 61 s comes out as 00:01:01, so hours wrap at 24; negative input reads as zero.
  EXPECT_EQ(MeasureTimeText(86'400'000 + 61'000), "00:01:01");
  EXPECT_EQ(MeasureTimeText(-5), "00:00:00");
}

}  // namespace
}  // namespace qv
