/*
 * Tests the LED bar meter model with no widget. It maps a value in Min..Max to a lit position
 * among NumCells cells and holds the highest position as a peak until the next PeakTick. It picks
 * each cell's colour from zone thresholds, the enabled state and the unlit fader. Layout turns the
 * settings and a control size into a TLedPicture of cell rectangles, grid strips, labels and
 * ticks. Label sizes come from the measuring function passed in, so the pixel positions asserted
 * here follow from its fixed 6-pixel-per-character widths.
 */
#include "devicewin/led_matrix_model.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace qv {
namespace {

// Text sizes of a fixed-width stand-in font: 6 pixels per character, 13 high.
QSize FixedMeasure(const QString& text) { return QSize(6 * int(text.size()), 13); }

// Builds a meter on top of the defaults; the cell count is set before the range, and Min before
// Max.
TLedMatrixModel Meter(int cells, double min, double max) {
  TLedMatrixModel m;
  m.SetNumCells(cells);
  m.SetMin(min);
  m.SetMax(max);
  return m;
}

// A cell counts as lit here when Lit says so, which includes a held peak above the position.
std::vector<int> LitCells(const TLedMatrixModel& m) {
  std::vector<int> lit;
  for (int i = 0; i < m.NumCells(); ++i)
    if (m.Lit(i)) lit.push_back(i);
  return lit;
}

// Even at the default value, which equals Min, cell 0 is lit.
TEST(LedMatrixModel, Defaults) {
  const TLedMatrixModel m;
  EXPECT_TRUE(m.Enabled());
  EXPECT_EQ(m.GridColor(), 0x02000000u);
  EXPECT_EQ(m.Gutter(), 1);
  EXPECT_EQ(m.NumCells(), 10);
  EXPECT_EQ(m.Min(), 0.0);
  EXPECT_EQ(m.Max(), 9.0);
  EXPECT_TRUE(m.ShowScale());
  EXPECT_TRUE(m.ShowMiddle());
  EXPECT_FALSE(m.ShowMiddleUnits());
  EXPECT_EQ(m.CellHeight(), 10);
  EXPECT_EQ(m.CellWidth(), 10);
  EXPECT_TRUE(m.Vertical());
  EXPECT_TRUE(m.ColorFader());
  EXPECT_EQ(m.PeakHoldTime(), 2000);
  EXPECT_EQ(m.ZoneColors(), std::vector<TColor>{kLedLime});
  EXPECT_EQ(LitCells(m), std::vector<int>{0});
}

// SetValue(5) leaves a peak at cell 5, so PeakTick is needed before only cell 0 is expected lit.
TEST(LedMatrixModel, ValueAtMinLightsCellZeroAndNeverAllDark) {
  TLedMatrixModel m = Meter(10, 0, 10);
  m.SetValue(5);
  m.SetValue(0);
  m.PeakTick();
  EXPECT_EQ(m.Position(), 0);
  EXPECT_EQ(LitCells(m), std::vector<int>{0});
  m.SetValue(-100);  // clamped to Min
  EXPECT_EQ(m.Value(), 0.0);
  EXPECT_EQ(LitCells(m), std::vector<int>{0});
}

// The cell is value × NumCells / (Max − Min), rounded half to even, so 0.5 goes to 0 and 1.5 and
// 2.5 both go to 2. CellOf does not clamp: 9.5 gives cell 10, one past the last cell.
TEST(LedMatrixModel, CellOfRoundsHalvesToTheEvenNeighbour) {
  const TLedMatrixModel m = Meter(10, 0, 10);  // one cell per unit
  const struct {
    double Value;
    int Cell;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {2.49, 2}, {2.51, 3}, {9.5, 10}};
  for (const auto& c : cases) EXPECT_EQ(m.CellOf(c.Value), c.Cell) << c.Value;
}

// 65 × 120 / 130 = 60 and 130 gives 120, but Position clamps that to the last cell, 119.
TEST(LedMatrixModel, HundredTwentyCellsFromZeroTo130) {
  TLedMatrixModel m = Meter(120, 0, 130);
  EXPECT_EQ(m.CellOf(65), 60);
  EXPECT_EQ(m.CellOf(130), 120);
  m.SetValue(130);
  EXPECT_EQ(m.Position(), 119);
  EXPECT_TRUE(m.Lit(119));
  m.SetValue(1000);  // clamped
  EXPECT_EQ(m.Value(), 130.0);
}

// SetPosition reports whether the position changed and clamps it into 0..NumCells − 1.
TEST(LedMatrixModel, PositionLightsEveryCellUpToIt) {
  TLedMatrixModel m = Meter(10, 0, 10);
  EXPECT_TRUE(m.SetPosition(3));
  EXPECT_EQ(LitCells(m), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(m.SetPosition(3));  // the same position does nothing
  m.SetPosition(-7);               // clamped into the cells
  EXPECT_EQ(m.Position(), 0);
  m.SetPosition(99);
  EXPECT_EQ(m.Position(), 9);
}

// 4.2 × 10 / 10 rounds to cell 4, the same cell as 4.0, so no redraw is asked for, although the
// value is still stored.
TEST(LedMatrixModel, ValueInsideTheSameCellAsksForNoRedraw) {
  TLedMatrixModel m = Meter(10, 0, 10);
  EXPECT_TRUE(m.SetValue(4.0));
  EXPECT_FALSE(m.SetValue(4.2));
  EXPECT_EQ(m.Value(), 4.2);
}

// 100 lands in cell 10, which is clamped to 9 and held as the peak; 10 lands in cell 1. The first
// tick clears the peak and resets PeakIndex to 0; with nothing held, the second tick returns
// false.
TEST(LedMatrixModel, PeakIsHeldUntilTheNextTickThenGoesDark) {
  TLedMatrixModel m = Meter(10, 0, 100);
  m.SetValue(100);
  m.SetValue(10);
  EXPECT_EQ(m.Position(), 1);
  EXPECT_EQ(m.PeakIndex(), 9);
  EXPECT_EQ(LitCells(m), (std::vector<int>{0, 1, 9}));
  EXPECT_TRUE(m.PeakTick());
  EXPECT_EQ(LitCells(m), (std::vector<int>{0, 1}));
  EXPECT_EQ(m.PeakIndex(), 0);
  EXPECT_FALSE(m.PeakTick());  // nothing held any more
}

// The peak equals the position (5), so the tick has nothing to clear and returns false, and cells
// 0..5 stay lit.
TEST(LedMatrixModel, PeakAtThePositionStaysLitAtTheTick) {
  TLedMatrixModel m = Meter(10, 0, 100);
  m.SetValue(50);
  EXPECT_FALSE(m.PeakTick());
  EXPECT_EQ(LitCells(m), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // After the tick the next position becomes the peak again.
  m.SetValue(30);
  EXPECT_EQ(m.PeakIndex(), 3);
}

// While disabled, lit cells (0..3) and unlit cells get the two fixed colours asserted here.
// SetValue is refused and the old value and position are kept. Enabling again brings back the zone
// colour and accepts values.
TEST(LedMatrixModel, DisabledCellsAreGreyAndValuesIgnored) {
  TLedMatrixModel m = Meter(10, 0, 10);
  m.SetValue(3);
  EXPECT_TRUE(m.SetEnabled(false));
  EXPECT_EQ(m.CellColor(0), 0xAAAAAAu);
  EXPECT_EQ(m.CellColor(3), 0xAAAAAAu);
  EXPECT_EQ(m.CellColor(4), 0x555555u);
  EXPECT_FALSE(m.SetValue(8));
  EXPECT_EQ(m.Value(), 3.0);
  EXPECT_EQ(m.Position(), 3);
  m.SetEnabled(true);
  EXPECT_EQ(m.CellColor(0), kLedLime);
  EXPECT_TRUE(m.SetValue(8));
  EXPECT_EQ(m.Position(), 8);
}

// Each channel is halved and truncated, for example 255 → 127, 3 → 1, 101 → 50 and 200 → 100,
// while the high byte is passed through unchanged. With the fader off, an unlit cell is
// kLedTransparent instead.
TEST(LedMatrixModel, UnlitColourIsHalfIntensityOrTransparent) {
  TLedMatrixModel m;
  EXPECT_EQ(m.UnlitColor(RgbColor(255, 255, 0)), RgbColor(127, 127, 0));
  EXPECT_EQ(m.UnlitColor(0x02000000u | RgbColor(3, 101, 200)), 0x02000000u | RgbColor(1, 50, 100));
  m.SetColorFader(false);
  EXPECT_EQ(m.UnlitColor(RgbColor(255, 255, 0)), kLedTransparent);
}

// Colour k + 1 starts at threshold k: cells 0..74 are lime, 75..79 yellow and 80 on red, so the
// first colour (black) covers only values below threshold 0. At value 76, cell 76 is lit yellow,
// and cell 77, being unlit, is half of yellow.
TEST(LedMatrixModel, ZoneColoursFollowTheThresholds) {
  TLedMatrixModel m = Meter(130, 0, 130);
  const TColor black = RgbColor(0, 0, 0), lime = RgbColor(0, 255, 0),
               yellow = RgbColor(255, 255, 0), red = RgbColor(255, 0, 0);
  m.SetColorsAt({0, 75, 80}, {black, lime, yellow, red});
  const struct {
    int Cell;
    TColor Color;
  } cases[] = {{0, lime}, {74, lime}, {75, yellow}, {79, yellow}, {80, red}, {129, red}};
  for (const auto& c : cases) EXPECT_EQ(m.ZoneColor(c.Cell), c.Color) << c.Cell;
  m.SetValue(76);
  EXPECT_EQ(m.CellColor(76), yellow);
  EXPECT_EQ(m.CellColor(77), RgbColor(127, 127, 0));
}

// Cells below the new threshold at 5 keep the default lime.
TEST(LedMatrixModel, SetColorAtAppendsAZone) {
  TLedMatrixModel m = Meter(10, 0, 10);
  m.SetColorAt(RgbColor(255, 0, 0), 5);
  EXPECT_EQ(m.ZoneColor(4), kLedLime);
  EXPECT_EQ(m.ZoneColor(5), RgbColor(255, 0, 0));
}

// After Clear, the first colour of the earlier SetColorsAt call (blue) fills every cell, and both
// the thresholds and the scale marks are emptied.
TEST(LedMatrixModel, ClearKeepsTheFirstColourForTheWholeMeter) {
  TLedMatrixModel m = Meter(10, 0, 10);
  m.SetColorsAt({2, 5}, {RgbColor(0, 0, 255), RgbColor(0, 255, 0), RgbColor(255, 0, 0)});
  m.SetScalesAt(5);
  m.Clear();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m.ZoneColor(i), RgbColor(0, 0, 255)) << i;
  EXPECT_TRUE(m.Thresholds().empty());
  EXPECT_TRUE(m.ScaleMarks().empty());
}

// At 20 cells, 19 becomes the peak and 2 the position. With 5 cells, 2 × 5 / 20 = 0.5 rounds to 0,
// and the peak is clamped to 4.
TEST(LedMatrixModel, ShrinkingTheCellsClampsPositionAndPeak) {
  TLedMatrixModel m = Meter(20, 0, 20);
  m.SetValue(19);
  m.SetValue(2);
  EXPECT_EQ(m.PeakIndex(), 19);
  m.SetNumCells(5);  // 0.25 cells per unit: the value 2 lies in cell 0 (0.5 rounds to 0)
  EXPECT_EQ(m.PeakIndex(), 4);
  EXPECT_EQ(m.Position(), 0);
  EXPECT_TRUE(m.Lit(4));  // the clamped peak is still held
  m.PeakTick();
  EXPECT_EQ(LitCells(m), std::vector<int>{0});
}

// A range change recomputes the position from the stored value. With SetRange(-35, 5), (5 + 35) ×
// 10 / 40 = 10, which is clamped to 9. Setting the same range again reports no change.
TEST(LedMatrixModel, RangeChangeSetsThePositionFromTheValueAgain) {
  TLedMatrixModel m = Meter(10, 0, 10);
  m.SetValue(5);
  m.PeakTick();
  EXPECT_TRUE(m.SetMax(20));
  EXPECT_EQ(m.Position(), 2);  // 5 × 10 / 20 = 2.5 → 2
  EXPECT_FALSE(m.SetMax(20));  // unchanged
  EXPECT_TRUE(m.SetRange(-35, 5));
  EXPECT_EQ(m.Min(), -35.0);
  EXPECT_EQ(m.Max(), 5.0);
  EXPECT_EQ(m.Position(), 9);  // 5 is the top: cell 10, clamped to the last
  EXPECT_FALSE(m.SetRange(-35, 5));
}

// Units are stored whether or not the scale shows; the return value only tells whether a redraw is
// needed.
TEST(LedMatrixModel, UnitsRedrawOnlyWhileTheScaleShows) {
  TLedMatrixModel m;
  EXPECT_TRUE(m.SetUnits(QStringLiteral("kHz")));
  m.SetShowScale(false);
  EXPECT_FALSE(m.SetUnits(QStringLiteral("dB")));
  EXPECT_EQ(m.Units(), QStringLiteral("dB"));
}

// The rectangles use CellWidth (10), not the control width (40). Cell i starts at y = 105 − (i +
// 1) × 10, so cell 0 is at 95 and cell 9 at 5.
TEST(LedMatrixModel, VerticalCellsStackFromTheBottom) {
  const TLedMatrixModel m = Meter(10, 0, 10);
  const QSize size(40, 105);  // 10.5 pixels a cell, truncated to 10
  EXPECT_EQ(m.CellLength(size), 10.0);
  EXPECT_EQ(m.CellRect(0, size), QRect(0, 95, 10, 10));
  EXPECT_EQ(m.CellRect(9, size), QRect(0, 5, 10, 10));
}

TEST(LedMatrixModel, ExactSizeSharesTheLengthInFractions) {
  // With an exact size, cell i spans from a = trunc(i × 100 / 3) to b = trunc((i + 1) × 100 / 3)
  // and is drawn at y = 100 − b. Cell 0 has a = 0 and b = 33, so y = 67.
  TLedMatrixModel m = Meter(3, 0, 3);
  m.SetExactSize(true);
  const QSize size(10, 100);  // 33.33 pixels a cell
  EXPECT_EQ(m.CellRect(0, size), QRect(0, 67, 10, 33));
  EXPECT_EQ(m.CellRect(1, size), QRect(0, 34, 10, 33));  // a = 33, b = trunc(66.33)
  EXPECT_EQ(m.CellRect(2, size), QRect(0, 1, 10, 33));   // a = 66, b = 99
}

TEST(LedMatrixModel, HorizontalCellsRunLeftToRight) {
  // 170 / 41 = 4.15, truncated to 4 pixels a cell, so cell 40 starts at x = 160; the height is
  // CellHeight, 8.
  TLedMatrixModel m = Meter(41, 0, 90);
  m.SetVertical(false);
  m.SetCellHeight(8);
  const QSize size(170, 8);  // 4 pixels a cell
  EXPECT_EQ(m.CellRect(0, size), QRect(0, 0, 4, 8));
  EXPECT_EQ(m.CellRect(40, size), QRect(160, 0, 4, 8));
}

TEST(LedMatrixModel, VerticalGridFramesTheCellsAndSeparatesThem) {
  TLedMatrixModel m = Meter(4, 0, 4);
  m.SetShowScale(false);
  const TLedPicture p = m.Layout(QSize(10, 42), FixedMeasure);  // 10 pixels a cell, 2 spare
  // Four strips frame the cells and three separate the four cells from each other, which makes
  // seven.
  ASSERT_EQ(p.Grid.size(), 4u + 3u);
  EXPECT_EQ(p.Grid[0].Rect, QRect(0, 1, 10, 1));   // top of the frame, above the top cell
  EXPECT_EQ(p.Grid[1].Rect, QRect(0, 41, 10, 1));  // bottom
  EXPECT_EQ(p.Grid[2].Rect, QRect(0, 1, 1, 41));   // left
  EXPECT_EQ(p.Grid[3].Rect, QRect(9, 1, 1, 41));   // right
  EXPECT_EQ(p.Grid[4].Rect, QRect(0, 31, 10, 1));  // between cells 0 and 1
  for (const TLedFill& f : p.Grid) EXPECT_EQ(f.Color, m.GridColor());
  m.SetGutter(0);
  // A gutter of 0 removes the whole grid, frame included.
  EXPECT_TRUE(m.Layout(QSize(10, 42), FixedMeasure).Grid.empty());
}

TEST(LedMatrixModel, HorizontalGridStripsStartAtTheCellBoundaries) {
  TLedMatrixModel m = Meter(4, 0, 4);
  m.SetVertical(false);
  m.SetShowScale(false);
  m.SetGutter(2);
  const TLedPicture p = m.Layout(QSize(42, 10), FixedMeasure);
  ASSERT_EQ(p.Grid.size(), 7u);
  EXPECT_EQ(p.Grid[0].Rect, QRect(0, 0, 42, 2));  // frame to trunc(4·10) + 2
  // Grid[3] is the right frame edge, at 40 with the 2-pixel gutter; Grid[4] is the first
  // separator, at cell 1's start, x = 10.
  EXPECT_EQ(p.Grid[3].Rect, QRect(40, 0, 2, 10));
  EXPECT_EQ(p.Grid[4].Rect, QRect(10, 0, 2, 10));
}

TEST(LedMatrixModel, VerticalEndLabelsStayInsideTheControl) {
  TLedMatrixModel m = Meter(10, 0, 9);
  m.SetUnits(QStringLiteral("kHz"));
  const TLedPicture p = m.Layout(QSize(60, 100), FixedMeasure);  // 10 pixels a cell
  // With no scale marks set, only the Min and Max end labels are drawn, each followed by the
  // units.
  ASSERT_EQ(p.Labels.size(), 2u);
  // Cell 0: c = 0 + 1, y = 100 − 1 − 5 = 94; 94 + 6 is not below 100, so the label sits at the
  // bottom: y = 100 − 13.
  EXPECT_EQ(p.Labels[0].Text, QStringLiteral("0.0 kHz"));
  // Right of the cells (10), the tick (to 18) and the width of a space (6).
  EXPECT_EQ(p.Labels[0].TopLeft, QPoint(24, 87));
  // Cell 9: c = 91, y = 4; 4 − 6 < 0, so the label starts at the top of the cell: 100 − 91 − 10.
  EXPECT_EQ(p.Labels[1].Text, QStringLiteral("9.0 kHz"));
  EXPECT_EQ(p.Labels[1].TopLeft, QPoint(24, -1));
  // Each tick is horizontal at its label's cell centre (94 and 4) and runs from x = 13 to 17, just
  // left of the labels.
  ASSERT_EQ(p.Ticks.size(), 2u);
  EXPECT_EQ(p.Ticks[0], QLine(13, 94, 17, 94));
  EXPECT_EQ(p.Ticks[1], QLine(13, 4, 17, 4));
}

TEST(LedMatrixModel, VerticalEndLabelIsCentredWhenItFits) {
  TLedMatrixModel m = Meter(10, 0, 9);
  m.SetGutter(0);
  // In this font a space is 4 pixels and every other text is 30 by 8, so the label starts at 18 +
  // 4 = 22 instead of 24.
  const TLedPicture p = m.Layout(
      QSize(60, 200), [](const QString& t) { return QSize(t == QStringLiteral(" ") ? 4 : 30, 8); });
  // Cell 0: c = 0, y = 200 − 0 − 10 = 190; 190 + 4 < 200: centred at 186.
  EXPECT_EQ(p.Labels[0].TopLeft, QPoint(22, 186));
}

TEST(LedMatrixModel, VerticalMarksAreCentredOnTheirCells) {
  TLedMatrixModel m = Meter(10, 0, 10);
  // 5.2 × 10 / 10 rounds to cell 5, which already has a mark, so only three labels are drawn: Min,
  // the mark and Max.
  m.SetScalesAt(5);
  m.SetScalesAt(5.2);  // the same cell: only the first mark of a cell is drawn
  const TLedPicture p = m.Layout(QSize(60, 100), FixedMeasure);
  ASSERT_EQ(p.Labels.size(), 3u);
  const TLedLabel& mark = p.Labels[1];
  EXPECT_EQ(mark.Text, QStringLiteral("5.0"));
  // Cell 5: c = 50 + 1, y = 100 − 51 − 5 = 44; label at y − 13 / 2.
  EXPECT_EQ(mark.TopLeft, QPoint(24, 38));
  // Middle marks carry no units unless ShowMiddleUnits is on; with ShowMiddle off, only the two
  // end labels are left.
  m.SetShowMiddleUnits(true);
  m.SetUnits(QStringLiteral("%"));
  EXPECT_EQ(m.Layout(QSize(60, 100), FixedMeasure).Labels[1].Text, QStringLiteral("5.0 %"));
  m.SetShowMiddle(false);
  EXPECT_EQ(m.Layout(QSize(60, 100), FixedMeasure).Labels.size(), 2u);
}

TEST(LedMatrixModel, ATickNeverRunsIntoTheMinusSignOfItsLabel) {
  // The audio level scale: -35 to 5 dB, marks every 5.
  TLedMatrixModel m = Meter(40, -35, 5);
  m.SetUnits(QStringLiteral("dB"));
  for (int v = -30; v < 5; v += 5) m.SetScalesAt(v);
  struct Font {
    int Space;
    int Expected;  // the smallest gap from a tick's end to its label
  };
  // With a 2-pixel space the gap from tick to label is widened to 4, while a 6-pixel space gives
  // exactly 6. Every label, with or without a minus sign, gets the same gap.
  for (const Font font : {Font{2, 4}, Font{6, 6}}) {
    const TLedPicture p = m.Layout(QSize(80, 400), [&font](const QString& t) {
      return QSize(t == QStringLiteral(" ") ? font.Space : 6 * int(t.size()), 13);
    });
    ASSERT_EQ(p.Ticks.size(), p.Labels.size());
    int negative = 0;
    for (size_t i = 0; i < p.Labels.size(); ++i) {
      if (p.Labels[i].Text.trimmed().startsWith(u'-')) ++negative;
      EXPECT_EQ(p.Labels[i].TopLeft.x() - (p.Ticks[i].x2() + 1), font.Expected)
          << p.Labels[i].Text.toStdString();
    }
    EXPECT_EQ(negative, 7);
  }
}

TEST(LedMatrixModel, HorizontalScaleCentresEveryTickOnItsCell) {
  // 200 / 10 gives 20 pixels a cell, and each tick stands on a cell centre: 10, 110 and 190, from
  // y = 11 to 16.
  TLedMatrixModel m = Meter(10, 0, 100);
  m.SetVertical(false);
  m.SetCellHeight(8);
  m.SetScalesAt(50);
  const TLedPicture p = m.Layout(QSize(200, 40), FixedMeasure);  // 20 pixels a cell
  ASSERT_EQ(p.Labels.size(), 3u);
  EXPECT_EQ(p.Labels[0].TopLeft, QPoint(0, 18));  // Min at the left edge, k + 10 down
  // Max right-aligned on the last cell: a + w − width = 180 + 20 − 6·6.
  EXPECT_EQ(p.Labels[2].Text, QStringLiteral("100.0 "));
  EXPECT_EQ(p.Labels[2].TopLeft, QPoint(164, 18));
  // The mark of 50 is cell 5: its tick on the cell's centre (100 + 10), the label centred on it.
  // (Not at 100 − 10, half a cell early.)
  EXPECT_EQ(p.Ticks[1], QLine(110, 11, 110, 16));
  // "50.0" is 24 pixels wide, so it starts half that width left of the tick at 110.
  EXPECT_EQ(p.Labels[1].TopLeft, QPoint(110 - 24 / 2, 18));
  EXPECT_EQ(p.Ticks[0], QLine(10, 11, 10, 16));
  EXPECT_EQ(p.Ticks[2], QLine(190, 11, 190, 16));
}

TEST(LedMatrixModel, LabelsUseTheRegionalDecimalSeparator) {
  const QLocale before;
  // The default locale is process-wide and is put back before the end. EXPECT failures do not
  // return early, so the restore always runs.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TLedMatrixModel m;
  m.SetUnits(QStringLiteral("dB"));
  EXPECT_EQ(m.EndLabel(-35), QStringLiteral("-35,0 dB"));
  EXPECT_EQ(m.MarkLabel(2), QStringLiteral("2,0"));
  QLocale::setDefault(before);
  EXPECT_EQ(m.EndLabel(-35), QStringLiteral("-35.0 dB"));
}

TEST(LedMatrixModel, ScaleShowsNothingWhenSwitchedOff) {
  TLedMatrixModel m;
  m.SetShowScale(false);
  const TLedPicture p = m.Layout(QSize(60, 100), FixedMeasure);
  EXPECT_TRUE(p.Labels.empty());
  EXPECT_TRUE(p.Ticks.empty());
  // Switching the scale off removes labels and ticks but still lays out all 10 default cells.
  EXPECT_EQ(p.Cells.size(), 10u);
}

TEST(LedTheme, ThemesSetGridAndFader) {
  const struct {
    int Theme, Gutter;
    bool Fader;
  } cases[] = {{0, 1, true},  {1, 0, true}, {2, 1, false},
               {3, 0, false}, {4, 1, true}, {-1, 1, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(LedThemeOf(c.Theme).Gutter, c.Gutter) << c.Theme;
    EXPECT_EQ(LedThemeOf(c.Theme).ColorFader, c.Fader) << c.Theme;
  }
}

TEST(ScaleMarks, MaxRoundsDownToTheStep) {
  const struct {
    double Min, Max;
    int Step;
    double NewMax;
    std::vector<double> Marks;
  } cases[] = {
      {0, 130, 10, 130, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
      {0, 125, 10, 120, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}},
      {-35, 5, 5, 5, {-30, -25, -20, -15, -10, -5, 0}},
      {0, 15, 1, 15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {0, 9, 10, 0, {10}},  // the first mark is added even when it is not below Max
      {0, 90, 0, 90, {}},   // no step, no marks
  };
  for (const auto& c : cases) {
    const TScaleMarks s = ScaleMarksOf(c.Min, c.Max, c.Step);
    EXPECT_EQ(s.Max, c.NewMax) << c.Max << " step " << c.Step;
    EXPECT_EQ(s.Marks, c.Marks) << c.Max << " step " << c.Step;
  }
}

}  // namespace
}  // namespace qv
