// The map's paint area: it shows the back buffer, forwards the mouse, pans with the keys and
// tells assistive technology the zoom and the selected site.
#include "gui/fleet/map_widget.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "fleet/map/map_items.h"
#include "fleet/pack/bitmap_convert.h"

namespace qv {
namespace {

// A single solid colour fills the whole 2000x1500 image, so a grabbed pixel can be compared
// against one known colour; the picture is also larger than the 400x300 view.
QByteArray GreenMap() {
  QImage image(2000, 1500, QImage::Format_RGB32);
  image.fill(QColor(0, 160, 0));
  return ImageToBitmap(image).Bitmap;
}

class MapWidgetTest : public ::testing::Test {
 protected:
  // The blink timer is stopped first, so the only redraws are the ones the test causes. The widget
  // is sized before it becomes the paint box, which is why the back buffer starts at 400x300.
  void SetUp() override {
    map_.BlinkTimer().stop();
    widget_.resize(400, 300);
    map_.SetPaintBox(&widget_);
    ASSERT_TRUE(map_.LoadImage(GreenMap()));
    auto markers = std::make_unique<TMapItemIterator>();
    auto marker = std::make_unique<TNamedMapItem>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // item ends up owned by the map's item source.
    marker_ = marker.get();
    marker->SetX(100);
    marker->SetY(100);
    marker->SetName(QStringLiteral("Hill Site"));
    markers->AddItem(std::move(marker));
    map_.SetItemSource(std::move(markers));
    // Waiting for exposure lets grab() and the synthetic mouse events reach a mapped window.
    widget_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget_));
  }

  // Members are destroyed in reverse order, so map_ goes before widget_.
  TMapWidget widget_;
  TMap map_;
  // This points into the item owned by map_ and is only compared, never freed.
  TNamedMapItem* marker_ = nullptr;
};

TEST_F(MapWidgetTest, ShowsTheBackBuffer) {
  EXPECT_EQ(widget_.Map(), &map_);
  EXPECT_EQ(map_.BackBuffer().size(), QSize(400, 300));
  const QImage shown = widget_.grab().toImage();
  EXPECT_EQ(shown.pixelColor(200, 200), QColor(0, 160, 0));
  // The view's corner is black, unlike the green that fills the middle of the view.
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(MapWidgetTest, ResizingRedrawsAtTheNewSize) {
  widget_.resize(500, 350);
  EXPECT_EQ(map_.BackBuffer().size(), QSize(500, 350));
}

TEST_F(MapWidgetTest, MouseReachesTheMap) {
  int entered = 0;
  TMapItem* clicked = nullptr;
  map_.OnItemEnter = [&](TMap*, TMapItem*, int, int) { ++entered; };
  map_.OnItemClick = [&](TMap*, TMapItem* m, int, int) { clicked = m; };
  // The first move is away from the marker. The next two both land on it, so an enter callback is
  // expected once, not once per move.
  QTest::mouseMove(&widget_, QPoint(50, 50));
  QTest::mouseMove(&widget_, QPoint(100, 100));
  QTest::mouseMove(&widget_, QPoint(102, 101));
  EXPECT_EQ(entered, 1);
  QTest::mouseClick(&widget_, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(clicked, marker_);
  // After the click, the accessible value joins the zoom and the clicked site's name with a comma.
  EXPECT_EQ(widget_.AccessibleValue(), QStringLiteral("100%, Hill Site"));
}

TEST_F(MapWidgetTest, KeysPan) {
  QTest::keyClick(&widget_, Qt::Key_Right);
  QTest::keyClick(&widget_, Qt::Key_Down);
  // At 100 % zoom, one arrow key pans by 20 in each direction.
  EXPECT_EQ(map_.OffsetX(), 20);
  EXPECT_EQ(map_.OffsetY(), 20);
  map_.SetZoom(200);
  QTest::keyClick(&widget_, Qt::Key_Right);
  EXPECT_EQ(map_.OffsetX(), 30);  // 20 view pixels are 10 map pixels at 200 %
  QTest::keyClick(&widget_, Qt::Key_Left);
  QTest::keyClick(&widget_, Qt::Key_Left);
  QTest::keyClick(&widget_, Qt::Key_Left);
  QTest::keyClick(&widget_, Qt::Key_Left);
  // Four Left presses of 10 each would take 30 to -10, but the offset stops at 0.
  EXPECT_EQ(map_.OffsetX(), 0);
  // Home brings the vertical offset from 20 back to 0.
  QTest::keyClick(&widget_, Qt::Key_Home);
  EXPECT_EQ(map_.OffsetY(), 0);
}

TEST_F(MapWidgetTest, AccessibleNameAndValue) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget_);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Map"));
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("100%"));
  map_.SetZoom(150);
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("150%"));
}

TEST_F(MapWidgetTest, LeavingTheMapDetachesTheWidget) {
  // Clearing the paint box also clears the widget's map, so the later click selects nothing.
  map_.SetPaintBox(nullptr);
  EXPECT_EQ(widget_.Map(), nullptr);
  QTest::mouseClick(&widget_, Qt::LeftButton, {}, QPoint(100, 100));  // nothing to reach
  EXPECT_EQ(map_.SelectedItem(), nullptr);
}

// Destroying the widget while the map lives clears PaintBox(), and a blink step afterwards keeps
// the last 100x80 buffer.
TEST(MapWidgetLifetime, MapOutlivesItsPaintArea) {
  TMap map;
  {
    TMapWidget widget;
    widget.resize(100, 80);
    map.SetPaintBox(&widget);
  }
  EXPECT_EQ(map.PaintBox(), nullptr);
  map.StepBlink();  // draws nowhere
  EXPECT_EQ(map.BackBuffer().size(), QSize(100, 80));
}

}  // namespace
}  // namespace qv
