// The report's rules without a display or a printer: header texts in the user's locale, the
// legends, the page layout of every surface (preview, printer), the margin limits and the
// preview window's page navigation.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "gui/report/page_layout.h"
#include "gui/report/page_navigation.h"
#include "gui/report/report_texts.h"

namespace qv {
namespace {

// 3 June 2025, 14:03:22 at UTC+2.
QDateTime Moment() { return QDateTime(QDate(2025, 6, 3), QTime(14, 3, 22), QTimeZone(7200)); }

struct LineCase {
  QLocale Locale;
  double Mhz;
  const char* Expected;
};

// FrequencyLine puts the frequency with two decimals before the locale's long date and time; the
// fixed 7200 s offset prints as UTC+02.
class FrequencyLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FrequencyLineTest, UsesTheLocalesLongDateAndTimeFormats) {
  const LineCase& c = GetParam();
  EXPECT_EQ(FrequencyLine(c.Mhz, Moment(), c.Locale), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FrequencyLineTest,
    ::testing::Values(LineCase{QLocale(QLocale::English, QLocale::UnitedKingdom), 104.5,
                               "Freq: 104.50 MHz, Tuesday, 3 June 2025, 14:03:22 UTC+02"},
                      LineCase{QLocale(QLocale::English, QLocale::UnitedStates), 87.6,
                               "Freq: 87.60 MHz, Tuesday, June 3, 2025, 2:03:22 PM UTC+02"},
                      LineCase{QLocale(QLocale::German, QLocale::Germany), 99.95,
                               "Freq: 99.95 MHz, Dienstag, 3. Juni 2025, 14:03:22 UTC+02"}));

TEST(ReportHeaderTest, EveryLineEndsWithALineBreak) {
  // Each header is a title line, then the given lines, each ending with a line break.
  EXPECT_EQ(SpectrumHeader("Freq: 1"), "FM Spectrum\nFreq: 1\n");
  EXPECT_EQ(
      DeviationHeader("Total: \u00b175.0 kHz - Overshoot:2.3%, Measure Time:00:03:00 ", "Freq: 1"),
      "MPX Deviation\nTotal: \u00b175.0 kHz - Overshoot:2.3%, Measure Time:00:03:00 \n"
      "Freq: 1\n");
  const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
  EXPECT_EQ(BandHeader("Scan Range: 95.00 - 100.00 MHz, Scan Step: 10 kHz", Moment(), uk),
            "Band Analyzer\nScan Range: 95.00 - 100.00 MHz, Scan Step: 10 kHz, Tuesday, 3 June "
            "2025, 14:03:22 UTC+02\n");
}

TEST(ReportLegendTest, TheTimeChartListsTheVisibleQuantitiesOnly) {
  TConfigData config = DefaultConfig();
  // The defaults show MPX, LEFT, RIGHT, RF Level, PILOT, RDS and MULTIPATH.
  const std::vector<TLegend> expected{{255, "MPX [kHz]"},        {32768, "LEFT [dB]"},
                                      {65280, "RIGHT [dB]"},     {0, "RF Level [dB\u00b5V]"},
                                      {8388736, "PILOT [kHz]"},  {32896, "RDS [kHz]"},
                                      {8388608, "MULTIPATH [%]"}};
  // Colours are compared as the config holds them, as integers.
  EXPECT_EQ(SpectrumLegend(config.Visuals), expected);

  config.Visuals[viLeft].Visible = false;
  config.Visuals[viMpxMin].Visible = true;
  config.Visuals[viMpxMin].Color = 0x123456;
  const std::vector<TLegend> changed = SpectrumLegend(config.Visuals);
  // Hiding LEFT and showing MPX Min keeps seven entries, with MPX Min right after MPX.
  ASSERT_EQ(changed.size(), 7u);
  EXPECT_EQ(changed[1], (TLegend{0x123456, "MPX Min [kHz]"}));
  EXPECT_EQ(changed[2].Text, "RIGHT [dB]");

  for (int i = viMpx; i <= viMultipath; ++i) config.Visuals[size_t(i)].Visible = false;
  // The band analyzer's entries never reach the legend.
  EXPECT_TRUE(SpectrumLegend(config.Visuals).empty());
}

TEST(ReportLegendTest, TheDistributionNamesItsThreeColoursWithTheLimits) {
  const std::vector<TLegend> expected{
      {0x008000, "<75.0 kHz"}, {0x00FFFF, "75.0kHz - 80.0kHz"}, {0x0000FF, ">80.0 kHz"}};
  // The middle entry joins the limits without spaces, and every limit has one decimal: 100 becomes
  // 100.0.
  EXPECT_EQ(DeviationLegend(75, 80, "kHz"), expected);
  EXPECT_EQ(DeviationLegend(67.5, 100, "kHz")[1].Text, "67.5kHz - 100.0kHz");
}

struct FitCase {
  QSize Aspect, Into, Expected;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, LargestSizeWithTheAspectRoundedToPixels) {
  const FitCase& c = GetParam();
  // 200×100 into 1000×600 is width-bound at 1000×500; 3:2 into 100×100 gives 66.67, rounded to 67.
  // A zero aspect or area gives 0×0.
  EXPECT_EQ(FitSize(c.Aspect, c.Into), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitTest,
                         ::testing::Values(FitCase{{200, 100}, {1000, 600}, {1000, 500}},
                                           FitCase{{200, 100}, {1000, 400}, {800, 400}},
                                           FitCase{{3, 2}, {100, 100}, {100, 67}},
                                           FitCase{{2, 3}, {100, 100}, {67, 100}},
                                           FitCase{{0, 10}, {100, 100}, {0, 0}},
                                           FitCase{{10, 10}, {0, 100}, {0, 0}}));

TEST(FitTest, ARectangleIsCentred) {
  // The 100 spare pixels of height are split evenly: y = 20 + 50.
  EXPECT_EQ(FitRect({200, 100}, QRect(10, 20, 1000, 600)), QRect(10, 70, 1000, 500));
  EXPECT_EQ(FitRect({200, 100}, QRect(0, 0, 1000, 400)), QRect(100, 0, 800, 400));
}

// A 200 x 100 mm page at 254 dpi is 2000 x 1000 pixels: 10 pixels per mm.
const QSize kPage(2000, 1000);
// 254 dpi over 25.4 mm per inch is 10 pixels per mm.
const QPointF kDpi(254, 254);

TEST(PageLayoutTest, APrintedPageKeepsItsPixelsAndMargins) {
  const QRect area(QPoint(0, 0), kPage);
  const TPageLayout l = LayoutPage(kPage, kDpi, QMarginsF(10, 5, 20, 15), false, false, area);
  EXPECT_EQ(l.Paper, area);
  EXPECT_TRUE(l.Shadow.isEmpty());
  EXPECT_DOUBLE_EQ(l.Scale, 1.0);
  // Margins of 10, 5, 20 and 15 mm become 100, 50, 200 and 150 pixels.
  EXPECT_EQ(l.Margins, QRect(100, 50, 2000 - 100 - 200, 1000 - 50 - 150));
  // Content lies one pixel inside the margins on every side, hence 1698×798.
  EXPECT_EQ(l.Content, QRect(101, 51, 1698, 798));
  // The page scaled into the content: 1596 x 798, from the content's top-left corner.
  EXPECT_EQ(l.Header, QRect(101, 51, 1596, 798));
  // 10 mm above the content's bottom edge (849).
  EXPECT_EQ(l.Legend, QRect(101, 749, 1596, 798));
  // The chart starts 10 mm (100 px) below the content's top, and loses 100 px each to the header
  // and legend bands: 798 − 200 = 598.
  EXPECT_EQ(l.ChartArea, QRect(101, 151, 1698, 598));
}

TEST(PageLayoutTest, MonochromeGivesTheChartTheLegendBand) {
  const QRect area(QPoint(0, 0), kPage);
  const TPageLayout l = LayoutPage(kPage, kDpi, QMarginsF(10, 5, 20, 15), true, false, area);
  // Without a legend its 100 px band goes to the chart: 598 + 100.
  EXPECT_EQ(l.ChartArea, QRect(101, 151, 1698, 698));
}

TEST(PageLayoutTest, ThePreviewFitsThePaperWithItsShadowAndScalesTheMargins) {
  const TPageLayout l =
      LayoutPage(kPage, kDpi, QMarginsF(10, 10, 10, 10), false, true, QRect(0, 0, 1000, 600));
  // Fitted 1000 x 500 at y 50, then 5 pixels given to the shadow.
  EXPECT_EQ(l.Paper, QRect(0, 50, 995, 495));
  EXPECT_EQ(l.Shadow, QRect(5, 55, 995, 495));
  EXPECT_DOUBLE_EQ(l.Scale, 995.0 / 2000.0);
  // 100 printer pixels of margin are 49.75, so 50 preview pixels.
  EXPECT_EQ(l.Margins, QRect(50, 100, 895, 395));
  // The 10 mm bands shrink with the scale to 50 px each, so the chart starts at 101 + 50 and is
  // 100 px shorter.
  EXPECT_EQ(l.ChartArea, QRect(51, 151, 893, 393 - 100));
}

TEST(PageLayoutTest, MarginsUseTheResolutionOfTheirDirection) {
  const QRect area(QPoint(0, 0), QSize(2000, 2000));
  const TPageLayout l =
      LayoutPage(area.size(), QPointF(254, 508), QMarginsF(10, 10, 0, 0), true, false, area);
  // At 508 dpi vertically, 10 mm is 200 px while it stays 100 px horizontally.
  EXPECT_EQ(l.Margins.topLeft(), QPoint(100, 200));
  // The header band is 10 mm at the vertical resolution.
  EXPECT_EQ(l.ChartArea.top(), l.Content.top() + 200);
}

TEST(PrinterMetricsTest, UnprintableMarginsAndTheMarginFieldsLimits) {
  TPrinterMetrics a4;
  a4.Resolution = QPointF(600, 600);
  a4.Paper = QSize(4960, 7016);
  a4.Printable = QRect(100, 50, 4760, 6900);
  // Right: 4960 − 100 − 4760 = 100; bottom: 7016 − 50 − 6900 = 66.
  EXPECT_EQ(a4.Unprintable(), QMargins(100, 50, 100, 66));
  const QMarginsF mm = a4.UnprintableMm();
  EXPECT_NEAR(mm.left(), 100 / 600.0 * 25.4, 1e-9);
  EXPECT_NEAR(mm.bottom(), 66 / 600.0 * 25.4, 1e-9);
  const TMarginLimits limits = MarginLimits(a4);
  EXPECT_EQ(limits.Minimum, mm);
  // A margin may be at most a third of the paper's width (left, right) or height (top) in mm.
  EXPECT_NEAR(limits.Maximum.left(), 4960 / 600.0 * 25.4 / 3, 1e-9);
  EXPECT_NEAR(limits.Maximum.right(), 4960 / 600.0 * 25.4 / 3, 1e-9);
  EXPECT_NEAR(limits.Maximum.top(), 7016 / 600.0 * 25.4 / 3, 1e-9);
  // 10 mm at 600 dpi is 236.2 px, giving 236; 1 mm at 1200 dpi is 47.2, giving 47.
  EXPECT_EQ(MmToPixels(10, 600), 236);
  EXPECT_EQ(MmToPixels(1, 1200), 47);
}

struct NavigationCase {
  const char* Name;
  int Count, Current;
  TRangeChoice Choice;
  int From, To;
  // Expected: range, and enabled: all, pages, range fields, page field, first, last, editable.
  int ExpectedFrom, ExpectedTo;
  bool All, Pages, Range, Page, First, Last, Editable;
};

class NavigationTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationTest, EnablesTheControlsAndSetsTheRange) {
  const NavigationCase& c = GetParam();
  // Current is zero-based and the range one-based: page index 1 gives range 2..2.
  const TNavigation n = Navigate(c.Count, c.Current, c.Choice, c.From, c.To);
  EXPECT_EQ(n.PagesText, QStringLiteral("/%1").arg(c.Count));
  EXPECT_EQ(n.AllEnabled, c.All);
  EXPECT_EQ(n.PagesEnabled, c.Pages);
  EXPECT_EQ(n.RangeEnabled, c.Range);
  EXPECT_EQ(n.PageEnabled, c.Page);
  EXPECT_EQ(n.FirstEnabled, c.First);
  EXPECT_EQ(n.LastEnabled, c.Last);
  EXPECT_EQ(n.RangeEditable, c.Editable);
  // With no pages the range has no meaning, so it is only compared when pages exist.
  if (c.Count > 0) {
    EXPECT_EQ(n.From, c.ExpectedFrom);
    EXPECT_EQ(n.To, c.ExpectedTo);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTest,
    ::testing::Values(NavigationCase{"TwoPagesFirstShown", 2, 0, TRangeChoice::All, 1, 1, 1, 2,
                                     true, true, true, true, false, true, false},
                      NavigationCase{"CurrentPageTwo", 3, 1, TRangeChoice::Current, 1, 3, 2, 2,
                                     true, true, true, true, true, true, false},
                      NavigationCase{"PagesThreeToOneSwapped", 3, 2, TRangeChoice::Pages, 3, 1, 1,
                                     3, true, true, true, true, true, false, true},
                      NavigationCase{"OnePageNoPagesChoice", 1, 0, TRangeChoice::All, 1, 1, 1, 1,
                                     true, false, true, false, false, false, false},
                      NavigationCase{"NoPages", 0, -1, TRangeChoice::All, 1, 1, 0, 0, false, false,
                                     false, false, false, false, false}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace qv
