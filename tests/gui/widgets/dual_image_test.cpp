/*
 * Checks TDualImage1, an indicator that shows one of two images: with a list, the start image when
 * on and the one after it when off; without a list, a 30-pixel lamp it draws itself. Pixels are
 * read from qvtest::Render. The last test checks the accessible role, state, value text and that a
 * StateChanged event is sent only when the state actually changes.
 */
#include "gui/widgets/dual_image.h"

#include <gtest/gtest.h>

#include "tests/gui/widgets/widget_test_support.h"

namespace qv {
namespace {

using qvtest::Hex;

// A 12 x 12 solid image, so any pixel identifies which list entry is shown.
QPixmap Filled(const QColor& c) {
  QPixmap p(12, 12);
  p.fill(c);
  return p;
}

TEST(DualImage, ShowsTheStartImageWhenOnAndTheNextWhenOff) {
  TDualImage1 indicator;
  // With start index 2, on shows green (index 2) and off shows gray (index 3); the widget takes
  // the 12 x 12 image size.
  indicator.SetImages({Filled(Qt::red), Filled(Qt::blue), Filled(Qt::green), Filled(Qt::gray)}, 2);
  EXPECT_EQ(indicator.size(), QSize(12, 12));
  EXPECT_FALSE(indicator.IsOn());
  EXPECT_EQ(Hex(qvtest::Render(indicator), QPoint(6, 6)), Hex(QColor(Qt::gray)));
  indicator.SetOn(true);
  EXPECT_EQ(Hex(qvtest::Render(indicator), QPoint(6, 6)), Hex(QColor(Qt::green)));
  // Changing the start index while on switches the shown image at once, here to red.
  indicator.SetStartIndex(0);
  EXPECT_EQ(Hex(qvtest::Render(indicator), QPoint(6, 6)), Hex(QColor(Qt::red)));
}

TEST(DualImage, WithoutAListItIs30PixelsAndDrawsItsOwnLamps) {
  TDualImage1 indicator;
  EXPECT_EQ(indicator.size(), QSize(30, 30));
  const QImage off = qvtest::Render(indicator);
  indicator.SetOn(true);
  const QImage on = qvtest::Render(indicator);
  // Lit, the centre must be more than 60 green levels brighter than unlit.
  EXPECT_GT(qGreen(on.pixel(15, 15)), qGreen(off.pixel(15, 15)) + 60);
  const QList<QPixmap> pair = GroupIndicatorImages(14);
  ASSERT_EQ(pair.size(), 2);
  EXPECT_EQ(pair[0].size(), QSize(14, 14));
  // The helper returns an on/off pair of 14-pixel images that must differ.
  EXPECT_NE(pair[0].toImage(), pair[1].toImage());
}

TEST(DualImage, AccessibilityReportsOnAndOff) {
  TDualImage1 indicator;
  indicator.setAccessibleName(QStringLiteral("Group 2A"));
  // The recorder is created before SetOn, so it catches the single state change below.
  qvtest::TAccessibleEvents events;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&indicator);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Indicator);
  EXPECT_FALSE(iface->state().checked);
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("off"));
  indicator.SetOn(true);
  EXPECT_TRUE(iface->state().checked);
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("on"));
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Group 2A"));
  EXPECT_EQ(events.Of(&indicator, QAccessible::StateChanged).size(), 1u);
  // Setting the same state again must not send a second event.
  indicator.SetOn(true);
  EXPECT_EQ(events.Of(&indicator, QAccessible::StateChanged).size(), 1u);
}

}  // namespace
}  // namespace qv
