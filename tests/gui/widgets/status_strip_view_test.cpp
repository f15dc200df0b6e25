#include "gui/widgets/status_strip_view.h"

#include <gtest/gtest.h>

#include "tests/gui/widgets/widget_test_support.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::Hex;

int InkPixels(const QImage& shot, const QColor& ink) {
  // Text pixels right of the left margin, away from the frame.
  return qvtest::CountColor(
      shot, QRect(TStatusImage::kTextLeft, 3, shot.width() - 20, shot.height() - 6), ink);
}

TEST(StatusImage, FillTextAndFrame) {
  TStatusImage strip;
  strip.resize(400, TStatusImage::kHeight);
  strip.SetStatus({QStringLiteral("Connected to Site A."), kDarkGreen, kWhite, false});
  const QImage shot = qvtest::Render(strip);
  EXPECT_EQ(Hex(shot, QPoint(5, 11)), QStringLiteral("#008000"));  // fill
  EXPECT_EQ(Hex(shot, QPoint(0, 0)), QStringLiteral("#ffffff"));   // frame in the text colour
  EXPECT_EQ(Hex(shot, QPoint(399, 22)), QStringLiteral("#ffffff"));
  EXPECT_EQ(Hex(shot, QPoint(200, 0)), QStringLiteral("#ffffff"));
  EXPECT_GT(InkPixels(shot, Qt::white), 20);  // the text
  // No text left of the 10-pixel margin.
  EXPECT_EQ(qvtest::CountColor(shot, QRect(2, 2, 7, 19), Qt::white), 0);
  EXPECT_FALSE(strip.Blinking());
}

TEST(StatusImage, BlinkingSwapsTheColoursEvery500Ms) {
  TStatusImage strip;
  strip.resize(300, TStatusImage::kHeight);
  strip.show();
  strip.SetStatus({QStringLiteral("Connecting to Site A..."), kRed, kYellow, true});
  EXPECT_TRUE(strip.Blinking());
  EXPECT_FALSE(strip.Phase());
  EXPECT_EQ(Hex(qvtest::Render(strip), QPoint(5, 11)), QStringLiteral("#ff0000"));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return strip.Phase(); }, 20000));
  EXPECT_GE(clock.elapsed(), 400);
  const QImage swapped = qvtest::Render(strip);
  EXPECT_EQ(Hex(swapped, QPoint(5, 11)), QStringLiteral("#ffff00"));  // fill is the text colour
  EXPECT_EQ(Hex(swapped, QPoint(0, 0)), QStringLiteral("#ff0000"));   // frame the other one
  EXPECT_GT(InkPixels(swapped, Qt::red), 20);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !strip.Phase(); }, 20000));

  // A steady status stops the blinking in the normal phase.
  strip.SetStatus(IdleStatus());
  EXPECT_FALSE(strip.Blinking());
  EXPECT_FALSE(strip.Phase());
  EXPECT_EQ(Hex(qvtest::Render(strip), QPoint(5, 11)), QStringLiteral("#00ffff"));
}

TEST(StatusImage, SystemColoursComeFromThePalette) {
  TStatusImage strip;
  strip.resize(100, TStatusImage::kHeight);
  strip.SetStatus({QStringLiteral("x"), 0xFF00000Fu, kBlack, false});  // button face
  EXPECT_EQ(strip.FillColor(), strip.palette().color(QPalette::Active, QPalette::Button));
}

TEST(StatusImage, AccessibilityReadsTheText) {
  TStatusImage strip;
  qvtest::TAccessibleEvents events;
  strip.SetStatus(BusyStatus());
  strip.SetStatus(BusyStatus());  // the same text: no second announcement
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&strip);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::StatusBar);
  EXPECT_EQ(iface->text(QAccessible::Name), BusyStatus().Text);
  EXPECT_EQ(events.Of(&strip, QAccessible::NameChanged).size(), 1u);
}

}  // namespace
}  // namespace qv
