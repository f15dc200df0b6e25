/*
 * Checks TBandAnalyzer: it collects band-scan points into a raw or smoothed curve, and on
 * AfterDraw finds peaks above the reference level and returns an overlay of balloons, cursor
 * labels and an info line. An attached view, here a TBandViewRecorder, is given the curve, axes,
 * scroll bar, marker and reference whenever they change. Zoom and scroll decide the shown part of
 * the range, and peak records are kept by point index across passes.
 */
#include "measure/band_analyzer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <vector>

#include "tests/measure/band_view_recorder.h"

namespace qv {
namespace {

using qvtest::TBandViewRecorder;

// A fixed time makes the date text in the overlay predictable.
const QDateTime kNow(QDate(2024, 5, 17), QTime(14, 3, 9));

// Levels go to frequencies from, from + step and so on, in kHz. Levels are hundredths of a dBµV,
// so 6000 shows as 60.00 dBµV.
void AddLevels(TBandAnalyzer& a, std::initializer_list<int32_t> levels, int32_t from = 87000,
               int32_t step = 10) {
  int32_t f = from;
  for (const int32_t level : levels) {
    a.AddPoint(f, level);
    f += step;
  }
}

// Two stations: 87020 kHz at 60.00 dBµV and 87050 kHz at 70.00 dBµV.
TBandAnalyzer TwoStations() {
  TBandAnalyzer a;
  AddLevels(a, {1000, 5000, 6000, 5000, 1000, 7000, 7000, 1000});
  // At 4000 two runs lie above the reference: points 1 to 3, peaking at point 2 (6000), and points
  // 5 to 6, peaking at the first of two equal 7000 points, point 5.
  a.SetRefLevel(4000);
  return a;
}

TEST(BandAnalyzer, AddPointFillsPointsSeriesAndMovesTheMarker) {
  TBandAnalyzer a;
  TBandViewRecorder view;
  a.SetView(&view);
  a.AddPoint(87000, 1200);
  a.AddPoint(87010, 3400);

  // Each point goes to Points and to the raw series; with no smoothing the curve equals the raw
  // series.
  EXPECT_EQ(a.Points(), (std::vector<TBandPoint>{{87000, 1200}, {87010, 3400}}));
  const std::vector<TCurvePoint> curve = {{87000, 1200}, {87010, 3400}};
  EXPECT_EQ(a.RawSeries(), curve);
  EXPECT_EQ(a.Curve(), curve);
  EXPECT_EQ(view.Curve, curve);
  // The marker follows the last added point.
  EXPECT_DOUBLE_EQ(a.MarkerFrequency(), 87010);
  EXPECT_DOUBLE_EQ(view.Marker, 87010);
  EXPECT_TRUE(a.HasScan());
  EXPECT_TRUE(a.Balloons().empty());
}

TEST(BandAnalyzer, ClearScanEmptiesEverythingOfTheScan) {
  TBandAnalyzer a = TwoStations();
  TBandViewRecorder view;
  a.SetView(&view);
  a.SetInfoText("scan");
  // AfterDraw runs peak detection, so ClearScan has peaks and balloons to empty.
  a.AfterDraw(kNow);
  ASSERT_FALSE(a.Peaks().empty());

  a.ClearScan();
  EXPECT_TRUE(a.Points().empty());
  EXPECT_TRUE(a.RawSeries().empty());
  EXPECT_TRUE(a.Curve().empty());
  EXPECT_TRUE(a.Peaks().empty());
  EXPECT_TRUE(a.Balloons().empty());
  EXPECT_TRUE(a.InfoText().isEmpty());
  EXPECT_TRUE(view.Curve.empty());
  EXPECT_FALSE(a.HasScan());
}

TEST(BandAnalyzer, RebuildCurveSmoothsOrRestoresTheScannedPoints) {
  TBandAnalyzer a = TwoStations();
  TBandViewRecorder view;
  a.SetView(&view);
  a.AfterDraw(kNow);
  ASSERT_EQ(a.Peaks().size(), 2U);

  a.SetSmooth(true);
  EXPECT_TRUE(a.BandSmooth());
  // The smoothed curve has four points per scanned point. Changing the curve drops peaks and
  // balloons until the next AfterDraw.
  EXPECT_EQ(a.Curve().size(), 4 * a.Points().size());
  EXPECT_EQ(a.SmoothSeries(), a.Curve());
  EXPECT_EQ(view.Curve, a.Curve());
  EXPECT_TRUE(a.Peaks().empty());
  EXPECT_TRUE(a.Balloons().empty());

  a.SetSmooth(false);
  EXPECT_EQ(a.Curve(), a.RawSeries());
  EXPECT_EQ(view.Curve, a.RawSeries());
}

TEST(BandAnalyzer, PeaksAtTheHighestPointOfEachRun) {
  TBandAnalyzer a = TwoStations();
  a.AfterDraw(kNow);
  // The last field is true for a run found in the latest pass.
  EXPECT_EQ(a.Peaks(), (std::vector<TPeak>{{87020, 6000, 2, true}, {87050, 7000, 5, true}}));
}

TEST(BandAnalyzer, PeakRecordsAreFoundAgainByPointIndex) {
  TBandAnalyzer a = TwoStations();
  a.AfterDraw(kNow);
  a.SetRefLevel(6500);  // only the second station remains
  a.AfterDraw(kNow);
  // At 6500 the first run is gone, but its record stays with the last field false, and NearestPeak
  // skips it.
  EXPECT_EQ(a.Peaks(), (std::vector<TPeak>{{87020, 6000, 2, false}, {87050, 7000, 5, true}}));
  EXPECT_EQ(a.NearestPeak(87000)->Index, 5);

  a.SetRefLevel(4000);
  a.AfterDraw(kNow);
  EXPECT_EQ(a.Peaks(), (std::vector<TPeak>{{87020, 6000, 2, true}, {87050, 7000, 5, true}}));

  a.SetRefLevel(5000);  // the first run now starts at point 1 and still peaks at point 2
  a.AfterDraw(kNow);
  EXPECT_EQ(a.Peaks().size(), 2U);
  a.SetRefLevel(500);  // one run over everything, peaking at point 5
  a.AfterDraw(kNow);
  // One run over all points finds only point 5, so the record for point 2 is hidden again.
  EXPECT_EQ(a.Peaks(), (std::vector<TPeak>{{87020, 6000, 2, false}, {87050, 7000, 5, true}}));
}

TEST(BandAnalyzer, PeaksOfTheSmoothedCurveAreTruncated) {
  TBandAnalyzer a;
  // A triangle sampled every 15 kHz, smoothed before detection.
  AddLevels(a, {0, 0, 3333, 6667, 3333, 0, 0}, 87000, 15);
  a.SetSmooth(true);
  a.SetRefLevel(1000);
  a.AfterDraw(kNow);
  ASSERT_EQ(a.Peaks().size(), 1U);
  const TPeak& p = a.Peaks().front();
  // The peak's index refers to the smoothed curve, and its frequency and level are that curve
  // point truncated to integers.
  const TCurvePoint& top = a.Curve()[size_t(p.Index)];
  EXPECT_EQ(p.Frequency, int32_t(top.X));
  EXPECT_EQ(p.Level, int32_t(top.Y));
  for (const auto& c : a.Curve()) EXPECT_LE(c.Y, top.Y);
}

TEST(BandAnalyzer, NearestPeakPrefersTheEarlierOnATieAndIgnoresHiddenPeaks) {
  TBandAnalyzer a = TwoStations();
  EXPECT_FALSE(a.NearestPeak(87030).has_value());  // nothing detected yet
  a.AfterDraw(kNow);
  EXPECT_EQ(a.NearestPeak(87000)->Frequency, 87020);
  EXPECT_EQ(a.NearestPeak(87034)->Frequency, 87020);
  // 87035 lies 15 kHz from both peaks.
  EXPECT_EQ(a.NearestPeak(87035)->Frequency, 87020);  // equally near: the earlier record
  EXPECT_EQ(a.NearestPeak(87036)->Frequency, 87050);
  EXPECT_EQ(a.NearestPeak(200000)->Frequency, 87050);
  // At 9000 no run is above the reference, so no peak is visible.
  a.SetRefLevel(9000);
  a.AfterDraw(kNow);
  EXPECT_FALSE(a.NearestPeak(87030).has_value());
}

TEST(BandAnalyzer, BalloonsShowFrequencyAndLevelAndHighlightTheTunedStation) {
  TBandAnalyzer a = TwoStations();
  TBandColors colors;
  colors.BalloonInactive = RgbColor(1, 2, 3);
  colors.BalloonActive = RgbColor(4, 5, 6);
  colors.BalloonText = RgbColor(7, 8, 9);
  colors.BalloonBorder = RgbColor(10, 11, 12);
  a.SetColors(colors);
  // 87040 is 10 kHz from 87050 and 20 kHz from 87020, and the second balloon is the active one.
  a.SetTunedFrequency(87040);

  const TBandOverlay o = a.AfterDraw(kNow);
  ASSERT_EQ(o.Balloons.size(), 2U);
  const TBandBalloon& first = o.Balloons[0];
  EXPECT_EQ(first.Index, 2);
  EXPECT_EQ(first.Point, (TCurvePoint{87020, 6000}));
  // 87020 kHz shows as 87.02 MHz and 6000 as 60.00 dBµV.
  EXPECT_EQ(first.Lines, QStringList({"87.02 MHz", QString::fromUtf8("60.00 dBµV")}));
  EXPECT_FALSE(first.Active);
  EXPECT_EQ(first.Fill, colors.BalloonInactive);
  EXPECT_EQ(first.Text, colors.BalloonText);
  EXPECT_EQ(first.Border, colors.BalloonBorder);
  EXPECT_TRUE(o.Balloons[1].Active);
  EXPECT_EQ(o.Balloons[1].Fill, colors.BalloonActive);
  EXPECT_EQ(o.Balloons[1].Lines, QStringList({"87.05 MHz", QString::fromUtf8("70.00 dBµV")}));

  a.SetTunedFrequency(0);  // outside the range: no balloon is active
  for (const auto& b : a.AfterDraw(kNow).Balloons) EXPECT_FALSE(b.Active);
}

TEST(BandAnalyzer, BalloonsOffStillShowTheCursorLabels) {
  TBandAnalyzer a = TwoStations();
  a.SetShowBalloons(false);
  const TBandOverlay o = a.AfterDraw(kNow);
  EXPECT_TRUE(o.Balloons.empty());
  EXPECT_TRUE(a.Balloons().empty());
  EXPECT_EQ(a.Peaks().size(), 2U);
  EXPECT_EQ(o.RefLabel, QString::fromUtf8("REF: 40.00 dBµV"));
  // Detection still runs, and the cursor labels show the reference 4000 and the marker at the last
  // point, 87070.
  EXPECT_EQ(o.MarkerLabel, "MKR: 87.07 MHz");
}

TEST(BandAnalyzer, DraggedBalloonsKeepTheirOffsetUntilTheCurveIsRebuilt) {
  TBandAnalyzer a = TwoStations();
  a.AfterDraw(kNow);
  // The offset is keyed by point index 5, the second station.
  a.SetBalloonOffset(5, -40);
  auto o = a.AfterDraw(kNow);
  ASSERT_EQ(o.Balloons.size(), 2U);
  EXPECT_FALSE(o.Balloons[0].DraggedOffset.has_value());
  EXPECT_EQ(o.Balloons[1].DraggedOffset, -40);
  // Rebuilding the curve drops every dragged offset.
  a.RebuildCurve();
  o = a.AfterDraw(kNow);
  EXPECT_FALSE(o.Balloons[1].DraggedOffset.has_value());
}

TEST(BandAnalyzer, InfoLineAndCursorReadOuts) {
  TBandAnalyzer a = TwoStations();
  a.MoveMarker(87031);  // snaps to the point at 87030
  a.SetDateTimeFormat("yyyy-MM-dd - HH:mm:ss");

  TBandOverlay o = a.AfterDraw(kNow);
  // The marker level 5000 is the point at 87030.
  EXPECT_EQ(o.InfoLine, QString::fromUtf8("Ref Level: 40.00 dBµV, Marker Freq: 87.03 MHz, "
                                          "Marker Level: 50.00 dBµV"));
  EXPECT_EQ(o.RefLabel, QString::fromUtf8("REF: 40.00 dBµV"));
  EXPECT_DOUBLE_EQ(o.RefLevel, 4000);
  EXPECT_EQ(o.MarkerLabel, "MKR: 87.03 MHz");
  EXPECT_DOUBLE_EQ(o.MarkerFrequency, 87030);
  EXPECT_DOUBLE_EQ(o.MarkerLevel, 5000);
  EXPECT_EQ(o.MarkerLevelLabel, QString::fromUtf8("50.00 dBµV"));
  EXPECT_EQ(o.DateTime, "2024-05-17 - 14:03:09");

  a.SetValuesOnCursors(false);
  a.SetShowDateTime(false);
  o = a.AfterDraw(kNow);
  EXPECT_EQ(o.RefLabel, "REF");
  EXPECT_EQ(o.MarkerLabel, "MKR");
  EXPECT_FALSE(o.MarkerLevelLabel.has_value());
  EXPECT_FALSE(o.DateTime.has_value());
  EXPECT_TRUE(o.InfoLine.startsWith("Ref Level: "));
}

TEST(BandAnalyzer, MarkerLevelIsInterpolatedOnTheShownCurve) {
  TBandAnalyzer a;
  a.MoveMarker(87005);  // no curve yet: not snapped
  EXPECT_DOUBLE_EQ(a.MarkerFrequency(), 87005);
  // With no curve, the marker is not moved and its level is 0.
  EXPECT_DOUBLE_EQ(a.AfterDraw(kNow).MarkerLevel, 0);
  AddLevels(a, {1000, 3000, 2000});
  a.ClearScan();
  AddLevels(a, {1000, 3000, 2000});
  a.SetSmooth(true);  // the marker stays at 87020, which the curve ends on
  EXPECT_DOUBLE_EQ(a.AfterDraw(kNow).MarkerLevel, 2000);
  a.MoveMarker(87012);
  const double x = a.MarkerFrequency();
  EXPECT_NE(x, 87010);  // a smoothed point
  EXPECT_DOUBLE_EQ(a.AfterDraw(kNow).MarkerLevel,
                   SeriesValueAt(a.Curve(), 0, int(a.Curve().size()) - 1, x));
}

TEST(BandAnalyzer, CustomValueTexts) {
  TBandAnalyzer a = TwoStations();
  a.SetOnValueText(
      [](TBandValueKind kind, double v) { return QString("%1:%2").arg(int(kind)).arg(v); });
  const TBandOverlay o = a.AfterDraw(kNow);
  // The reference is reported as kind 4, the same kind used for the balloon level; frequencies are
  // kind 3.
  EXPECT_EQ(o.RefLabel, "REF: 4:4000");
  EXPECT_EQ(o.Balloons[0].Lines, QStringList({"3:87020", "4:6000"}));
  a.SetOnValueText(nullptr);
  // Setting nullptr restores the built-in texts.
  EXPECT_EQ(a.AfterDraw(kNow).MarkerLabel, "MKR: 87.07 MHz");

  a.SetOnAxisLabel([](TBandAxis, double v) { return QString::number(v); });
  EXPECT_EQ(a.AxisLabel(TBandAxis::baLeft, 0), "0");
  a.SetOnAxisLabel(nullptr);
  // Without a callback, the left axis label is the unit text.
  EXPECT_EQ(a.AxisLabel(TBandAxis::baLeft, 0), QString::fromUtf8("dBµV"));
}

TEST(BandAnalyzer, ZoomNeedsACurveAndAPercentInRange) {
  TBandAnalyzer a;
  TBandViewRecorder view;
  a.SetView(&view);
  // Zoom is refused before any point exists: the percent stays 100 and the full 87000 to 108000
  // range is shown.
  a.SetZoom(150);  // no points yet
  EXPECT_EQ(a.ZoomPercent(), 100);
  EXPECT_EQ(a.ShownRange(), (TAxisRange{87000, 108000}));

  AddLevels(a, {1000, 2000});
  // 190, 99, 0 and 181 are refused, while 150 and 180 are accepted below.
  for (const int z : {190, 99, 0, 181}) {
    a.SetZoom(z);
    EXPECT_EQ(a.ZoomPercent(), 100) << z;
  }
  EXPECT_FALSE(a.ScrollBar().Visible);

  a.SetZoom(150);
  EXPECT_EQ(a.ZoomPercent(), 150);
  // At 150 a 7000 kHz wide window is shown, centred on 97500, the middle of the range.
  EXPECT_EQ(a.ShownRange(), (TAxisRange{94000, 101000}));
  EXPECT_EQ(view.Bottom, (TAxisRange{94000, 101000}));
  EXPECT_EQ(view.Left, (TAxisRange{0, 10000}));
  // The scroll bar spans the whole range, with its position at the window start.
  EXPECT_EQ(a.ScrollBar(), (TBandScrollBar{true, 87000, 108000, 94000}));
  EXPECT_EQ(view.Bar, a.ScrollBar());

  a.SetZoom(180);
  // At 180 the window is a ninth of the 21000 kHz range.
  EXPECT_NEAR(a.ShownRange().Width(), 21000.0 / 9, 1e-6);
  a.SetZoom(100);
  EXPECT_EQ(a.ShownRange(), (TAxisRange{87000, 108000}));
  // Going back to 100 shows the whole range and hides the bar.
  EXPECT_FALSE(view.Bar.Visible);
}

TEST(BandAnalyzer, ZoomAboutTheMarker) {
  TBandAnalyzer a;
  a.SetZoomMode(TZoomMode::zmMarker);
  AddLevels(a, {1000, 2000}, 89990);  // the marker follows to 90000
  a.SetZoom(150);
  // A 7000 kHz window centred on the marker at 90000 would start at 86500. The start is cut to
  // 87000 and the end stays 93500.
  EXPECT_EQ(a.ShownRange(), (TAxisRange{87000, 93500}));
  EXPECT_EQ(a.ScrollBar().Position, 87000);
}

TEST(BandAnalyzer, ScrollingKeepsTheWidthWithinTheRange) {
  TBandAnalyzer a;
  TBandViewRecorder view;
  a.SetView(&view);
  AddLevels(a, {1000, 2000});
  // Unzoomed, scrolling changes nothing.
  a.ScrollTo(95000);  // not zoomed: the bar is hidden
  EXPECT_EQ(a.ShownRange(), (TAxisRange{87000, 108000}));

  a.SetZoom(150);
  a.ScrollTo(90000);
  EXPECT_EQ(a.ShownRange(), (TAxisRange{90000, 97000}));
  EXPECT_EQ(a.ScrollBar().Position, 90000);
  a.ScrollTo(105000);
  // 105000 plus 7000 would pass 108000, so the window is moved back to end at the range end with
  // the same width.
  EXPECT_EQ(a.ShownRange(), (TAxisRange{101000, 108000}));
  EXPECT_EQ(view.Bottom, (TAxisRange{101000, 108000}));

  a.PanChart({85000, 92000});
  // A pan starting below 87000 is moved up to 87000 and keeps its 7000 kHz width.
  EXPECT_EQ(a.ShownRange(), (TAxisRange{87000, 94000}));
  EXPECT_EQ(a.ScrollBar().Position, 87000);
  a.PanChart({95500.5, 102500.5});
  // The bar position is truncated to a whole kHz: 95500.5 becomes 95500.
  EXPECT_EQ(a.ScrollBar().Position, 95500);
}

TEST(BandAnalyzer, ZoomSurvivesANewScan) {
  TBandAnalyzer a;
  AddLevels(a, {1000, 2000});
  a.SetZoom(150);
  a.ClearScan();
  // ClearScan keeps the zoom percent and the shown range.
  EXPECT_EQ(a.ZoomPercent(), 150);
  EXPECT_EQ(a.ShownRange(), (TAxisRange{94000, 101000}));
  // With no points in the new scan, the zoom change is refused.
  a.SetZoom(120);  // the new scan has no points yet
  EXPECT_EQ(a.ZoomPercent(), 150);
}

TEST(BandAnalyzer, SetRangeShowsTheWholeRangeUnzoomed) {
  TBandAnalyzer a;
  TBandViewRecorder view;
  a.SetView(&view);
  AddLevels(a, {1000, 2000});
  a.SetZoom(150);
  // The bounds are swapped into order and the zoom is reset to 100.
  a.SetRange(100000, 90000);
  EXPECT_EQ(a.From(), 90000);
  EXPECT_EQ(a.To(), 100000);
  EXPECT_EQ(a.ZoomPercent(), 100);
  EXPECT_EQ(view.Bottom, (TAxisRange{90000, 100000}));
  EXPECT_FALSE(view.Bar.Visible);
  a.SetLevelMax(8000);
  // The level maximum sets the top of the left axis.
  EXPECT_EQ(view.Left, (TAxisRange{0, 8000}));
}

TEST(BandAnalyzer, DoubleClickTunesToTheNearerStation) {
  TBandAnalyzer a = TwoStations();
  std::vector<int32_t> selected;
  a.SetOnPeakSelected([&](int32_t f) { selected.push_back(f); });
  // No selection is possible before AfterDraw has found peaks.
  EXPECT_FALSE(a.SelectPeakAt(87030).has_value());  // no peaks detected yet
  a.AfterDraw(kNow);

  // 87040.9 is 9.1 kHz from 87050 and 20.9 kHz from 87020. Selecting a peak calls the callback and
  // sets the tuned frequency.
  const auto p = a.SelectPeakAt(87040.9);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->Frequency, 87050);
  EXPECT_EQ(a.TunedFrequency(), 87050);
  a.SelectPeakAt(87024);
  EXPECT_EQ(selected, (std::vector<int32_t>{87050, 87020}));
  EXPECT_EQ(a.TunedFrequency(), 87020);
}

TEST(BandAnalyzer, ViewIsBroughtUpToDateWhenAttached) {
  TBandAnalyzer a = TwoStations();
  a.SetZoom(150);
  TBandViewRecorder view;
  // Attaching a view pushes the current curve, axes, bar, marker and reference to it and repaints
  // it.
  a.SetView(&view);
  EXPECT_EQ(view.Curve, a.Curve());
  EXPECT_EQ(view.Bottom, a.ShownRange());
  EXPECT_EQ(view.Bar, a.ScrollBar());
  EXPECT_DOUBLE_EQ(view.Marker, 87070);
  EXPECT_DOUBLE_EQ(view.Ref, 4000);
  EXPECT_GT(view.Repaints, 0);
  a.SetView(nullptr);
  a.AddPoint(87080, 1);
  // After detaching, the view keeps its last curve of 8 points.
  EXPECT_EQ(view.Curve.size(), 8U);
}

}  // namespace
}  // namespace qv
