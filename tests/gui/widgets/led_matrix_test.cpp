/*
 * Checks TLedMatrix by reading pixels at cell centres of its cached Picture(), using the model's
 * CellRect for positions. Make() builds a scale-less vertical meter at 10 pixels a cell, so cell 0
 * is the bottom 10 rows. The tests cover lit and unlit colours, zones, peak hold, themes, disabled
 * greying, grid and scale drawing from the model's Layout, caching and accessibility.
 */
#include "gui/widgets/led_matrix.h"

#include <gtest/gtest.h>

#include <QAccessibleValueInterface>
#include <QVBoxLayout>

#include "tests/gui/widgets/widget_test_support.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::Hex;

const QColor kLime(0, 255, 0);
// Half of kLime: the colour of an unlit cell in the lime zone.
const QColor kDarkLime(0, 127, 0);

// A vertical meter of `cells` cells from 0 to `max`, 10 pixels a cell, 10 wide, no scale.
class LedMatrixTest : public ::testing::Test {
 protected:
  void Make(int cells, double max, int gutter = 0) {
    meter_.SetShowScale(false);
    meter_.SetGutter(gutter);
    meter_.SetNumCells(cells);
    meter_.SetRange(0, max);
    // 10 pixels a cell, so each cell's rectangle is a round block of rows.
    meter_.resize(10, cells * 10);
  }
  // Pixel colour at the middle of cell i of the cached picture.
  QString Cell(int i) {
    const QImage picture = meter_.Picture();
    return Hex(picture, meter_.Model().CellRect(i, meter_.size()).center());
  }
  int CellAlpha(int i) {
    const QImage picture = meter_.Picture();
    return qAlpha(picture.pixel(meter_.Model().CellRect(i, meter_.size()).center()));
  }

  TLedMatrix meter_;
};

TEST_F(LedMatrixTest, NewMeterHasTheSpecSize) {
  TLedMatrix fresh;
  EXPECT_EQ(fresh.size(), QSize(14, 100));
  EXPECT_EQ(fresh.NumCells(), 10);
}

TEST_F(LedMatrixTest, LitCellsShowTheZoneColourAndUnlitCellsHalfOfIt) {
  Make(10, 10);
  // On a 0 to 10 meter with 10 cells each cell is one unit; value 4 lights cells 0 to 4 and leaves
  // 5 to 9 unlit.
  meter_.SetValue(4);
  EXPECT_EQ(Cell(0), Hex(kLime));
  EXPECT_EQ(Cell(4), Hex(kLime));
  EXPECT_EQ(Cell(5), Hex(kDarkLime));
  EXPECT_EQ(Cell(9), Hex(kDarkLime));
}

TEST_F(LedMatrixTest, ZoneColoursAppearInTheirCells) {
  Make(10, 10);
  // Boundaries 6 and 8 make cells 6 and 7 yellow and cells 8 and 9 red; below 6 is lime.
  meter_.SetColorsAt({0, 6, 8}, {RgbColor(0, 0, 0), RgbColor(0, 255, 0), RgbColor(255, 255, 0),
                                 RgbColor(255, 0, 0)});
  meter_.SetValue(10);
  EXPECT_EQ(Cell(5), Hex(kLime));
  EXPECT_EQ(Cell(6), Hex(QColor(Qt::yellow)));
  EXPECT_EQ(Cell(8), Hex(QColor(Qt::red)));
  meter_.SetValue(7);
  meter_.Clear();  // the first colour everywhere
  EXPECT_EQ(Cell(9), Hex(QColor(0, 0, 0)));
}

TEST_F(LedMatrixTest, PeakCellIsHeldThenGoesDarkAfterTheTimer) {
  Make(10, 100);
  meter_.SetPeakHoldTime(150);
  meter_.SetValue(100);
  // The drop to 10 leaves cell 9 held by the peak while cells 2 to 8 go dark.
  meter_.SetValue(10);
  EXPECT_EQ(Cell(9), Hex(kLime));
  EXPECT_EQ(Cell(5), Hex(kDarkLime));
  // Polls for up to 20 seconds for the 150 ms hold to expire.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return Cell(9) == Hex(kDarkLime); }, 20000));
  EXPECT_EQ(Cell(1), Hex(kLime));  // the current value stays lit
}

TEST_F(LedMatrixTest, ZeroPeakHoldTimeKeepsThePeakForGood) {
  Make(10, 100);
  meter_.SetPeakHoldTime(0);
  meter_.SetValue(100);
  meter_.SetValue(10);
  // 100 ms is well past any short timer, yet the peak must still be lit.
  qvtest::Spin(100);
  EXPECT_EQ(Cell(9), Hex(kLime));
}

TEST_F(LedMatrixTest, ClearThemeLeavesUnlitCellsTransparent) {
  Make(10, 10);
  meter_.SetValue(3);
  meter_.ApplyLedTheme(3);  // "Clear": no grid, no fader
  EXPECT_EQ(meter_.Model().Gutter(), 0);
  EXPECT_EQ(CellAlpha(3), 255);
  EXPECT_EQ(CellAlpha(4), 0);
  EXPECT_EQ(CellAlpha(9), 0);

  // On a red parent the unlit cells show the parent.
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette pal = parent.palette();
  pal.setColor(QPalette::Window, Qt::red);
  parent.setPalette(pal);
  parent.resize(30, 120);
  // At (5, 5) in the parent, parent point (10, 10) is meter row 5, in cell 9, and (10, 100) is row
  // 95, in cell 0.
  meter_.setParent(&parent);
  meter_.move(5, 5);
  const QImage shot = qvtest::Render(parent);
  EXPECT_EQ(Hex(shot, QPoint(10, 10)), Hex(QColor(Qt::red)));  // cell 9, unlit
  EXPECT_EQ(Hex(shot, QPoint(10, 100)), Hex(kLime));           // cell 0, lit
  // Unparenting stops the stack parent from deleting the fixture's member meter when it goes out
  // of scope.
  meter_.setParent(nullptr);
}

TEST_F(LedMatrixTest, SemiClearThemeKeepsTheGridAroundTransparentCells) {
  Make(10, 10);
  meter_.ApplyLedTheme(2);
  const QImage picture = meter_.Picture();
  // Pixel (5, 5) lies in cell 9, which is unlit.
  EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
  EXPECT_EQ(Hex(picture, QPoint(0, 50)), Hex(QColor(Qt::black)));  // the frame's left strip
  meter_.ApplyLedTheme(0);
  // Going back to theme 0 restores the opaque dark unlit colour.
  EXPECT_EQ(Cell(9), Hex(kDarkLime));
}

TEST_F(LedMatrixTest, DisabledMeterIsGreyAndIgnoresValues) {
  Make(10, 10);
  meter_.SetValue(3);
  meter_.setEnabled(false);
  // Lit cells turn light grey and unlit cells dark grey when disabled.
  EXPECT_EQ(Cell(0), QStringLiteral("#aaaaaa"));
  EXPECT_EQ(Cell(3), QStringLiteral("#aaaaaa"));
  EXPECT_EQ(Cell(4), QStringLiteral("#555555"));
  meter_.SetValue(9);
  // Values set while disabled are dropped, not stored for later.
  EXPECT_EQ(meter_.Value(), 3.0);
  EXPECT_EQ(Cell(8), QStringLiteral("#555555"));
  meter_.setEnabled(true);
  EXPECT_EQ(Cell(0), Hex(kLime));
  meter_.SetValue(9);
  EXPECT_EQ(Cell(8), Hex(kLime));
}

TEST_F(LedMatrixTest, DisablingTheParentGreysTheMeter) {
  Make(10, 10);
  QWidget parent;
  meter_.setParent(&parent);
  parent.setEnabled(false);
  EXPECT_EQ(Cell(0), QStringLiteral("#aaaaaa"));
  parent.setEnabled(true);
  EXPECT_EQ(Cell(0), Hex(kLime));
  // Unparenting for the same reason as above.
  meter_.setParent(nullptr);
}

TEST_F(LedMatrixTest, GridLinesInTheGridColour) {
  Make(4, 4, 1);
  // Four cells with a 1-pixel gutter in 42 rows: row 31 is the line between cells 0 and 1 and row
  // 41 the bottom frame.
  meter_.resize(10, 42);
  meter_.SetGridColor(RgbColor(0, 0, 255));
  const QImage picture = meter_.Picture();
  EXPECT_EQ(Hex(picture, QPoint(5, 31)), Hex(QColor(Qt::blue)));  // between cells 0 and 1
  EXPECT_EQ(Hex(picture, QPoint(5, 41)), Hex(QColor(Qt::blue)));  // bottom of the frame
  EXPECT_EQ(Hex(picture, QPoint(5, 35)), Hex(kLime));             // inside cell 0
}

TEST_F(LedMatrixTest, VerticalScaleDrawsTicksAndLabels) {
  meter_.SetNumCells(10);
  meter_.SetRange(0, 10);
  meter_.SetUnits(QStringLiteral("kHz"));
  meter_.SetScalesAt(5);
  meter_.resize(80, 200);
  const QImage picture = meter_.Picture();
  // The model's layout is rebuilt with a measuring function based on the widget font, so ticks and
  // labels land where they were painted.
  const TLedPicture layout = meter_.Model().Layout(meter_.size(), [&](const QString& t) {
    QFont f = meter_.font();
    const QFontMetrics fm(f);
    return QSize(fm.horizontalAdvance(t), fm.height());
  });
  // Marks every 5 over 0 to 10 give three ticks.
  ASSERT_EQ(layout.Ticks.size(), 3u);
  for (const QLine& tick : layout.Ticks) {
    EXPECT_EQ(Hex(picture, tick.p1()), Hex(QColor(Qt::black)));
    EXPECT_EQ(Hex(picture, tick.p2()), Hex(QColor(Qt::black)));
  }
  ASSERT_EQ(layout.Labels.size(), 3u);
  for (const TLedLabel& label : layout.Labels) {
    const QRect area = QRect(label.TopLeft, label.Size).intersected(picture.rect());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qAlpha(picture.pixel(x, y)) == 255 && qGray(picture.pixel(x, y)) < 128) ++dark;
    // More than three dark opaque pixels inside the label box show that text was drawn there.
    EXPECT_GT(dark, 3) << label.Text.toStdString();
  }
}

TEST_F(LedMatrixTest, NegativeScaleLabelsStandApartFromTheirTicks) {
  meter_.SetNumCells(40);
  meter_.SetRange(-35, 5);
  meter_.SetUnits(QStringLiteral("dB"));
  // Marks every 5 from -35 to 5 give nine labels, seven of them negative.
  meter_.SetScaleMarks(5);
  meter_.resize(100, 400);
  const QImage picture = meter_.Picture();
  const QFontMetrics fm(meter_.font());
  const TLedPicture layout = meter_.Model().Layout(
      meter_.size(), [&](const QString& t) { return QSize(fm.horizontalAdvance(t), fm.height()); });
  ASSERT_EQ(layout.Ticks.size(), layout.Labels.size());
  int negative = 0;
  for (size_t i = 0; i < layout.Labels.size(); ++i) {
    if (!layout.Labels[i].Text.trimmed().startsWith(u'-')) continue;
    ++negative;
    // The first drawn pixel right of the tick, on the tick's line or near it: the minus sign.
    const QLine tick = layout.Ticks[i];
    int first = picture.width();
    // Narrowing the x bound to first keeps the leftmost opaque pixel within three rows of the
    // tick.
    for (int y = tick.y1() - 3; y <= tick.y1() + 3; ++y)
      for (int x = tick.x2() + 1; x < first; ++x)
        if (qAlpha(picture.pixel(x, y)) != 0) first = x;
    ASSERT_LT(first, picture.width()) << layout.Labels[i].Text.toStdString();
    // The minus sign must start at least 3 pixels right of the tick.
    EXPECT_GE(first - tick.x2() - 1, 3) << layout.Labels[i].Text.toStdString();
  }
  EXPECT_EQ(negative, 7);
}

TEST_F(LedMatrixTest, HorizontalMarkTickSitsOnItsCellCentre) {
  meter_.SetVertical(false);
  meter_.SetCellHeight(8);
  meter_.SetNumCells(10);
  meter_.SetRange(0, 100);
  meter_.SetScalesAt(50);
  meter_.resize(200, 40);
  const QImage picture = meter_.Picture();
  // Ten cells over 200 pixels are 20 wide, so the mark at 50 sits at cell 5's centre, x = 110.
  EXPECT_EQ(Hex(picture, QPoint(110, 13)), Hex(QColor(Qt::black)));  // cell 5's centre
  EXPECT_EQ(qAlpha(picture.pixel(90, 13)), 0);  // centred on its cell, not half a cell early
}

TEST_F(LedMatrixTest, ScaleMarksHelperRoundsMaxAndAddsMarks) {
  meter_.SetRange(0, 125);
  SetScaleMarks(meter_, 10);
  // The helper lowers the maximum of 125 to 120, a multiple of the 10 step.
  EXPECT_EQ(meter_.Max(), 120.0);
  EXPECT_EQ(meter_.Model().ScaleMarks().size(), 11u);
  ApplyLedTheme(meter_, 1);
  EXPECT_EQ(meter_.Model().Gutter(), 0);
  EXPECT_TRUE(meter_.Model().ColorFader());
}

TEST_F(LedMatrixTest, PaintingCopiesTheCachedPicture) {
  Make(10, 10);
  meter_.SetValue(5);
  qvtest::Render(meter_);
  const qint64 key = meter_.Picture().cacheKey();
  qvtest::Render(meter_);
  meter_.update();
  qvtest::Spin(20);
  // Rendering and update reuse the cached picture, so its cache key stays the same.
  EXPECT_EQ(meter_.Picture().cacheKey(), key);
  meter_.SetValue(9);
  // A value change rebuilds the picture.
  EXPECT_NE(meter_.Picture().cacheKey(), key);
}

TEST_F(LedMatrixTest, AccessibilityReadsValueMinimumAndMaximum) {
  meter_.SetNumCells(120);
  meter_.SetRange(0, 130);
  meter_.SetUnits(QStringLiteral("kHz"));
  meter_.setAccessibleName(QStringLiteral("MPX"));
  meter_.SetValue(65);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&meter_);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("MPX"));
  // The value text is the value with one decimal followed by the units.
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("65.0 kHz"));
  QAccessibleValueInterface* value = iface->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toDouble(), 65.0);
  EXPECT_EQ(value->minimumValue().toDouble(), 0.0);
  EXPECT_EQ(value->maximumValue().toDouble(), 130.0);
  meter_.setEnabled(false);
  EXPECT_TRUE(iface->state().disabled);
}

TEST_F(LedMatrixTest, ValueChangesAreAnnouncedToAccessibility) {
  Make(10, 10);
  qvtest::TAccessibleEvents events;
  meter_.SetValue(4.5);
  meter_.SetValue(4.5);  // no change, no event
  meter_.SetValue(6);
  const auto changes = events.Of(&meter_, QAccessible::ValueChanged);
  // Only actual changes are announced: 4.5, then 6.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].Value.toDouble(), 4.5);
  EXPECT_EQ(changes[1].Value.toDouble(), 6.0);
}

}  // namespace
}  // namespace qv
