/*
 * Checks the stateless helpers behind the band chart: snapping a MHz entry to the kHz grid of the
 * band, reading a value off a point series, smoothing a scanned curve, finding peaks at or above a
 * reference level, computing zoomed, scrolled and panned axis ranges, and formatting values, axis
 * labels and the scan description, also after a language switch. Each test builds its inputs
 * directly, mostly through Levels, and compares them against fixed expected values, so the tests
 * do not depend on one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "client/translation.h"
#include "measure/band_peaks.h"
#include "measure/band_smoothing.h"
#include "measure/band_texts.h"
#include "measure/band_zoom.h"
#include "measure/normalize_frequency.h"
#include "measure/series_value_at.h"

namespace qv {
namespace {

// Builds a curve whose X values start at from and rise by step for each level, so Levels({100,
// 300, 200}) gives points at 87000, 87010 and 87020 kHz with those Y values.
std::vector<TCurvePoint> Levels(std::initializer_list<double> levels, double from = 87000,
                                double step = 10) {
  std::vector<TCurvePoint> out;
  double x = from;
  for (const double y : levels) {
    out.push_back({x, y});
    x += step;
  }
  return out;
}

TEST(NormalizeFrequency, CutsToTheGridWithinTheBand) {
  const struct {
    double Mhz;
    int32_t Khz;
  } cases[] = {
      {104.53, 104500},
      {120, 108000},
      {50, 87000},
      {87.049, 87000},
      {108, 108000},
      {87, 87000},
      {107.999, 107950},
      {96.05, 96050},
      {-3, 87000},
      {1e300, 108000},
      {std::numeric_limits<double>::quiet_NaN(), 87000},
  };
  // The expectations agree with cutting down to a multiple of 50 kHz and keeping the result within
  // 87000..108000: 107.999 MHz is 107999 kHz, which falls to 107950, and 120 ends at 108000; NaN
  // ends at the lower bound.
  for (const auto& c : cases) EXPECT_EQ(NormalizeFrequency(c.Mhz), c.Khz) << c.Mhz;
}

TEST(SeriesValueAt, InterpolatesBetweenAndExtrapolatesBeyondThePoints) {
  const auto p = Levels({100, 300, 200});
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 0, 2, 87005), 200);
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 0, 2, 87010), 300);
  // Halfway along the segment that falls from 300 at 87010 to 200 at 87020.
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 0, 2, 87015), 250);
  // The last segment falls 100 per 10 kHz, so 10 kHz past 87020 the line reaches 200 - 100 = 100.
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 0, 2, 87030), 100);   // beyond the last point
  // The first segment rises 200 per 10 kHz, so 10 kHz before 87000 the line reaches 100 - 200 =
  // -100.
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 0, 2, 86990), -100);  // before the first point
  // The segment from 87010 to 87020 is used even for 87005, giving 300 + 5 × 10 = 350.
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 2, 2, 87005), 350);   // the search starts at the last point
  // A negative start or end index, a single point and two points at the same X all yield 0 instead
  // of an interpolated value.
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, -1, 2, 87005), 0);
  EXPECT_DOUBLE_EQ(SeriesValueAt(p, 0, -1, 87005), 0);
  EXPECT_DOUBLE_EQ(SeriesValueAt(Levels({100}), 0, 0, 87000), 0);
  const std::vector<TCurvePoint> same = {{87000, 1}, {87000, 2}};
  EXPECT_DOUBLE_EQ(SeriesValueAt(same, 0, 1, 87000), 0);
}

TEST(SmoothBandCurve, GivesFourPointsPerScannedPoint) {
  for (const int n : {0, 1, 2, 3, 4, 10, 421}) {
    std::vector<TCurvePoint> raw;
    // The levels 0, 37, 74, 11 and so on make neighbouring points differ.
    for (int i = 0; i < n; ++i) raw.push_back({87000.0 + 50 * i, double((i * 37) % 100)});
    const auto smooth = SmoothBandCurve(raw);
    ASSERT_EQ(smooth.size(), size_t(n * 4)) << n;
    // An empty input gives an empty output, so front() and back() must not be read for it.
    if (n == 0) continue;
    EXPECT_EQ(smooth.front(), raw.front()) << n;
    EXPECT_EQ(smooth.back(), raw.back()) << n;
    for (size_t i = 1; i < smooth.size(); ++i) ASSERT_GE(smooth[i].X, smooth[i - 1].X) << n;
  }
}

TEST(SmoothBandCurve, ApproximatesWithoutPassingThroughInteriorPoints) {
  const auto spike = SmoothBandCurve(Levels({0, 0, 0, 1000, 0, 0, 0}));
  const auto top =
      std::max_element(spike.begin(), spike.end(), [](auto a, auto b) { return a.Y < b.Y; });
  // The smoothed top stays below the spike and lies within 10 kHz of it, and no smoothed value
  // dips below the zero baseline.
  EXPECT_LT(top->Y, 1000);
  EXPECT_GT(top->Y, 300);
  EXPECT_NEAR(top->X, 87030, 10);
  for (const auto& p : spike) EXPECT_GE(p.Y, 0);

  for (const auto& p : SmoothBandCurve(Levels({500, 500, 500, 500, 500})))
    EXPECT_NEAR(p.Y, 500, 1e-9);
  // Two points: the straight line between them.
  for (const auto& p : SmoothBandCurve(Levels({0, 1000})))
    EXPECT_NEAR(p.Y, (p.X - 87000) * 100, 1e-6);
}

TEST(FindPeakIndices, OnePeakPerRunAtOrAboveTheReference) {
  const struct {
    const char* Name;
    std::initializer_list<double> Levels;
    double Ref;
    std::vector<int> Peaks;
  } cases[] = {
      {"two runs", {10, 50, 60, 50, 10, 70, 70, 10}, 40, {2, 5}},
      {"run reaching the end", {10, 50, 60}, 40, {2}},
      {"run falling at the end", {10, 60, 50}, 40, {1}},
      {"last point alone", {10, 10, 50}, 40, {2}},
      {"equal to the reference", {10, 40, 10}, 40, {1}},
      {"first point", {90, 10, 10}, 40, {0}},
      {"nothing above", {10, 20, 30}, 40, {}},
      {"all above", {50, 60, 55}, 40, {1}},
      {"equal highest", {70, 70}, 40, {0}},
      {"level 0 with reference 0", {0, 0, 0}, 0, {}},
      {"empty", {}, 40, {}},
  };
  // Each run of levels at or above Ref gives the index of its highest level, the first one on a
  // tie: the run 70, 70 in "two runs" gives 5. Level 0 against reference 0 gives no peak.
  for (const auto& c : cases)
    EXPECT_EQ(FindPeakIndices(Levels(c.Levels), c.Ref), c.Peaks) << c.Name;
}

TEST(ZoomedRange, AboutTheCentreOrTheMarker) {
  // The width is the band times (200 - percent) / percent: 150 gives 21000 × 50 / 150 = 7000,
  // centred on 97500 as 94000..101000; 110 gives 9/11 of the band and 180 gives 1/9.
  EXPECT_EQ(ZoomedRange(87000, 108000, 150, TZoomMode::zmCenter, 0), (TAxisRange{94000, 101000}));
  EXPECT_NEAR(ZoomedRange(87000, 108000, 110, TZoomMode::zmCenter, 0).Width(), 0.8181818 * 21000,
              1);
  EXPECT_NEAR(ZoomedRange(87000, 108000, 180, TZoomMode::zmCenter, 0).Width(), 21000.0 / 9, 1e-6);
  EXPECT_EQ(ZoomedRange(87000, 108000, 150, TZoomMode::zmMarker, 97500),
            (TAxisRange{94000, 101000}));
  // The expected ranges are a 7000 kHz window centred on the marker and cut at the band edges, not
  // moved: 90000 gives 86500..93500, cut to 87000..93500, and a marker beyond the band acts as
  // 108000.
  EXPECT_EQ(ZoomedRange(87000, 108000, 150, TZoomMode::zmMarker, 90000),
            (TAxisRange{87000, 93500}));
  EXPECT_EQ(ZoomedRange(87000, 108000, 150, TZoomMode::zmMarker, 200000),
            (TAxisRange{104500, 108000}));
}

TEST(ScrolledRange, KeepsTheWidthWithinTheRange) {
  const TAxisRange shown{94000, 101000};
  // The shown 7000 kHz width is kept: the start moves to the position unless the end would pass
  // 108000 or the start would fall below 87000.
  EXPECT_EQ(ScrolledRange(87000, 108000, shown, 90000), (TAxisRange{90000, 97000}));
  EXPECT_EQ(ScrolledRange(87000, 108000, shown, 101000), (TAxisRange{101000, 108000}));
  EXPECT_EQ(ScrolledRange(87000, 108000, shown, 105000), (TAxisRange{101000, 108000}));
  EXPECT_EQ(ScrolledRange(87000, 108000, shown, 80000), (TAxisRange{87000, 94000}));
}

TEST(PannedRange, StaysInsideTheRange) {
  EXPECT_EQ(PannedRange(87000, 108000, {90000, 97000}), (TAxisRange{90000, 97000}));
  EXPECT_EQ(PannedRange(87000, 108000, {85000, 92000}), (TAxisRange{87000, 94000}));
  EXPECT_EQ(PannedRange(87000, 108000, {104000, 111000}), (TAxisRange{101000, 108000}));
  // A range wider than the band becomes the whole band.
  EXPECT_EQ(PannedRange(87000, 108000, {80000, 120000}), (TAxisRange{87000, 108000}));
}

TEST(BandTexts, ValuesAxesAndScanDescription) {
  // Frequencies are in kHz and shown in MHz with two decimals; levels are in hundredths of a dBµV,
  // so 4567 is 45.67.
  EXPECT_EQ(BandValueText(TBandValueKind::vkFrequency, 87500), "87.50 MHz");
  EXPECT_EQ(BandValueText(TBandValueKind::vkFrequency, 104512.7), "104.51 MHz");
  EXPECT_EQ(BandValueText(TBandValueKind::vkLevel, 4567), QString::fromUtf8("45.67 dBµV"));
  EXPECT_EQ(BandAxisLabel(TBandAxis::baBottom, 87000), "87.0 MHz");
  // Bottom labels carry one decimal, so 104999.9 kHz rounds to 105.0 MHz; the left axis shows its
  // unit at 0 and whole levels elsewhere, 5000 giving 50.
  EXPECT_EQ(BandAxisLabel(TBandAxis::baBottom, 104999.9), "105.0 MHz");
  EXPECT_EQ(BandAxisLabel(TBandAxis::baLeft, 0), QString::fromUtf8("dBµV"));
  EXPECT_EQ(BandAxisLabel(TBandAxis::baLeft, 5000), "50");
  // The scan range is passed in 10 kHz units, so 8700 is 87.00 MHz.
  EXPECT_EQ(ScanInfoText(8700, 10800, 10), "Scan Range: 87.00 - 108.00 MHz, Scan Step: 10 kHz");
}

TEST(BandTexts, WordsAreTranslatedBeforeTheNumbersAreFilledIn) {
  struct TEnglishAfterwards {
    // The destructor switches back to English when the test leaves its scope, so later tests see
    // English texts.
    ~TEnglishAfterwards() { UseLanguage("en", QV_TEST_LOCALE_DIR); }
  } english;
  UseLanguage("de", QV_TEST_LOCALE_DIR);
  // The German texts keep the decimal point, so only the words follow the language and the numbers
  // do not.
  EXPECT_EQ(ScanInfoText(8750, 9000, 15), "Scanbereich: 87.50 - 90.00 MHz, Scanschritt: 15 kHz");
  EXPECT_EQ(BandValueText(TBandValueKind::vkFrequency, 87500), "87.50 MHz");
}

}  // namespace
}  // namespace qv
