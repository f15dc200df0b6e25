/*
 * Tests the frequency display widget by rendering it and sampling single pixels or counting
 * colours in small areas. The helpers turn a digit position and segment number into a widget
 * pixel, and give the stereo and RDS indicator rectangles; all of them are measured from the
 * widget's Origin plus the model's offsets. The tests cover the starting size and frequency, which
 * segments light for given frequencies, the grey colours when disabled, the indicator states, the
 * accessible text and when it is announced, and the sizes and contents of the sprite sheets.
 * Frequencies are in kHz, so 87000 is 87 MHz.
 */
#include "gui/widgets/multi_display.h"

#include <gtest/gtest.h>

#include "gui/widgets/display_sheets.h"
#include "tests/gui/widgets/widget_test_support.h"

namespace qv {
namespace {

using qvtest::Hex;

// Widget pixel of segment `segment` of digit position `digit` (0 = leftmost).
QPoint SegmentPixel(const TMultiDisplay& d, int digit, int segment) {
  // These are the x offsets of the five digit positions from the frequency field. The step is 26
  // except between positions 2 and 3, which is 33; that is where the text " 87.50" puts its
  // decimal point.
  const int xs[5] = {0, 26, 52, 85, 111};
  return d.Origin() + TMultiDisplayModel::kFreqOffset + QPoint(xs[digit], 0) +
         SegmentCentre(segment);
}

// The width is the stereo sheet's 25 pixels, and the 16-pixel height is a quarter of that sheet's
// 64.
QRect StereoArea(const TMultiDisplay& d) {
  return QRect(d.Origin() + TMultiDisplayModel::kStereoOffset, QSize(25, 16));
}
// The width is the RDS sheet's 30 pixels, and the 20-pixel height is a quarter of that sheet's 80.
QRect RdsArea(const TMultiDisplay& d) {
  return QRect(d.Origin() + TMultiDisplayModel::kRdsOffset, QSize(30, 20));
}

// The two corner pixels checked stay black because no digit or indicator is drawn there.
TEST(MultiDisplay, StartsAt87MHzOnBlack) {
  TMultiDisplay d;
  EXPECT_EQ(d.size(), QSize(182, 51));
  EXPECT_EQ(d.Frequency(), 87000);
  const QImage shot = qvtest::Render(d);
  EXPECT_EQ(Hex(shot, QPoint(1, 1)), Hex(QColor(Qt::black)));
  EXPECT_EQ(Hex(shot, QPoint(180, 49)), Hex(QColor(Qt::black)));
}

TEST(MultiDisplay, DigitsAreLitGreenWithTheLeadingDigitUnlit) {
  TMultiDisplay d;
  // A frequency of 87500 kHz has only two integer digits, so position 0 is blank and positions 1
  // to 4 show 8, 7, 5 and 0.
  d.SetFrequency(87500);  // " 87.50"
  const QImage shot = qvtest::Render(d);
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 0, 1)), Hex(kDisplayDark));  // unlit leading digit
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 1, 6)), Hex(kDisplayLit));   // the 8's middle bar
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 2, 6)), Hex(kDisplayDark));  // a 7 has no middle bar
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 2, 0)), Hex(kDisplayLit));
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 4, 6)), Hex(kDisplayDark));  // 0
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 4, 3)), Hex(kDisplayLit));
}

// A frequency of 100000 kHz gives "100.00", so position 0 holds a 1: segment 1 is lit and segment
// 0 is not.
TEST(MultiDisplay, HundredMegahertzLightsEveryDigit) {
  TMultiDisplay d;
  d.SetFrequency(100000);
  const QImage shot = qvtest::Render(d);
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 0, 1)), Hex(kDisplayLit));  // the 1
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 0, 0)), Hex(kDisplayDark));
}

TEST(MultiDisplay, DisabledShowsTheSameDigitsAndIndicatorsInGrey) {
  TMultiDisplay d;
  // A frequency of 98100 kHz gives " 98.10", so position 1 is the 9 whose segments are checked
  // below.
  d.SetFrequency(98100);
  d.SetStereo(true);
  d.setEnabled(false);
  QImage shot = qvtest::Render(d);
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 1, 5)), Hex(kDisplayGreyLit));   // 9, top left
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 1, 4)), Hex(kDisplayGreyDark));  // 9, bottom left
  // The count must exceed 10 rather than match exactly, so the test does not depend on the
  // indicator's exact shape.
  EXPECT_GT(qvtest::CountColor(shot, StereoArea(d), kDisplayGreyLit), 10);
  EXPECT_EQ(qvtest::CountColor(shot, StereoArea(d), kDisplayLit), 0);
  // With RDS never set, the RDS area has no grey-lit pixels even while the stereo indicator has
  // them.
  EXPECT_EQ(qvtest::CountColor(shot, RdsArea(d), kDisplayGreyLit), 0);
  // Enabling the widget again switches the same digits and the indicator back to the green lit
  // colour.
  d.setEnabled(true);
  shot = qvtest::Render(d);
  EXPECT_EQ(Hex(shot, SegmentPixel(d, 1, 5)), Hex(kDisplayLit));
  EXPECT_GT(qvtest::CountColor(shot, StereoArea(d), kDisplayLit), 10);
}

TEST(MultiDisplay, StereoOnAndRdsOffShowBrightRingsAndADarkSymbol) {
  TMultiDisplay d;
  d.SetStereo(true);
  d.SetRds(false);
  QImage shot = qvtest::Render(d);
  EXPECT_GT(qvtest::CountColor(shot, StereoArea(d), kDisplayLit), 10);
  EXPECT_EQ(qvtest::CountColor(shot, RdsArea(d), kDisplayLit), 0);
  // Off does not mean blank: the RDS symbol is still drawn, but in the dark colour.
  EXPECT_GT(qvtest::CountColor(shot, RdsArea(d), kDisplayDark), 10);
  d.SetRds(true);
  shot = qvtest::Render(d);
  EXPECT_GT(qvtest::CountColor(shot, RdsArea(d), kDisplayLit), 10);
}

TEST(MultiDisplay, AccessibilityReadsTheFrequencyText) {
  TMultiDisplay d;
  // The recorder is created before the setters, so it sees the announcements they cause.
  qvtest::TAccessibleEvents events;
  d.SetFrequency(98100);
  d.SetStereo(true);
  d.SetRds(true);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&d);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("98.10 MHz, stereo, RDS"));
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("98.10 MHz, stereo, RDS"));
  // There are three NameChanged events, one for each setter above, since each one changes the
  // text.
  EXPECT_EQ(events.Of(&d, QAccessible::NameChanged).size(), 3u);
  d.SetFrequency(98100);  // the same text: redrawn, not announced
  EXPECT_EQ(events.Of(&d, QAccessible::NameChanged).size(), 3u);
  // An explicit accessible name replaces only Name; Value keeps the generated frequency text.
  d.setAccessibleName(QStringLiteral("Frequency"));
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Frequency"));
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("98.10 MHz, stereo, RDS"));
}

TEST(DisplaySheets, SheetsHaveTheSpecSizes) {
  EXPECT_EQ(MakeDigitSheet().size(), QSize(312, 78));
  EXPECT_EQ(MakeStereoSheet().size(), QSize(25, 64));
  EXPECT_EQ(MakeRdsSheet().size(), QSize(30, 80));
  const QImage digits = MakeDigitSheet();
  // The 8 lights every segment in both rows; the unlit digit none.
  for (int s = 0; s < 7; ++s) {
    // Digits are 28 pixels apart in the sheet, so 28 * 8 is the 8. Lit frames are in the row at y
    // 0 and grey ones in the row at y 39, half of the 78-pixel height. Index 10 is the unlit
    // digit.
    EXPECT_EQ(Hex(digits, QPoint(28 * 8, 0) + SegmentCentre(s)), Hex(kDisplayLit)) << s;
    EXPECT_EQ(Hex(digits, QPoint(28 * 8, 39) + SegmentCentre(s)), Hex(kDisplayGreyLit)) << s;
    EXPECT_EQ(Hex(digits, QPoint(28 * 10, 0) + SegmentCentre(s)), Hex(kDisplayDark)) << s;
  }
  EXPECT_EQ(Hex(digits, QPoint(309, 33)), Hex(kDisplayLit));  // the decimal point
}

}  // namespace
}  // namespace qv
