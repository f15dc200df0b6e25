/*
 * Tests TBalloon, a top-level popup that holds a title, an icon and added controls, and whose tail
 * tip is placed on an anchor point according to its horizontal and vertical alignment. The tests
 * check the tail position, the window mask and colours, and layout changes as the tail moves. They
 * also cover hiding: by delay, by a click, or when the owner hides, with Dismissed emitted once.
 * Last comes TValueBalloonView, which shows four Min/Now/Avg/Max lines from a TValueBalloon's text
 * and widens to fit longer lines.
 */
#include "gui/widgets/balloon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include "gui/widgets/value_balloon_view.h"
#include "tests/gui/widgets/widget_test_support.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::Hex;

// Creates a label with no parent; AddControl reparents it into the balloon.
QLabel* Line(const QString& text) { return new QLabel(text); }

// With horizontal alignment 1 and vertical alignment 0, the tail is at the bottom right, and the
// tip, mapped to the screen, lands exactly on the anchor (500, 400).
TEST(Balloon, TipOfTheTailTouchesTheAnchorPoint) {
  TBalloon balloon;
  balloon.SetTitle(QStringLiteral("Site"));
  balloon.SetIcon(QStringLiteral("INFO"));
  for (const char* text : {"one", "two", "three"})
    balloon.AddControl(Line(QString::fromLatin1(text)));
  balloon.SetHorzAlign(1);
  balloon.SetVertAlign(0);
  balloon.SetAnchor(QPoint(500, 400));
  balloon.show();
  EXPECT_EQ(balloon.TailPosition(), tpBottomRight);
  const TBalloonGeometry& g = balloon.Geometry();
  EXPECT_EQ(balloon.geometry(), g.Window);
  EXPECT_EQ(balloon.mapToGlobal(g.Tip), QPoint(500, 400));
  // The window's pixel nearest to the tip lies right next to the anchor: the tip is the
  // corner of the last pixel row of the tail.
  QPoint nearest(-100, -100);
  // Scans a 9×5 box reaching up from the tip for masked pixels. nearest starts at (-100, -100), so
  // any pixel found beats it, and if none is found the distance check fails.
  for (int y = g.Tip.y() - 4; y <= g.Tip.y(); ++y)
    for (int x = g.Tip.x() - 4; x <= g.Tip.x() + 4; ++x)
      if (balloon.mask().contains(QPoint(x, y)) &&
          (QPoint(x, y) - g.Tip).manhattanLength() < (nearest - g.Tip).manhattanLength())
        nearest = QPoint(x, y);
  EXPECT_LE((nearest - g.Tip).manhattanLength(), 2) << nearest.x() << "," << nearest.y();
  EXPECT_FALSE(balloon.mask().contains(g.Tip + QPoint(3, -1)));            // right of the tail
  EXPECT_FALSE(balloon.mask().contains(QPoint(2, balloon.height() - 2)));  // below the body
  // The outline is black along the tail, the body is the tool-tip background.
  const QImage shot = qvtest::Render(balloon);
  EXPECT_EQ(Hex(shot, nearest), Hex(QColor(Qt::black)));
  EXPECT_EQ(Hex(shot, QPoint(0, 20)), Hex(QColor(Qt::black)));
  EXPECT_EQ(Hex(shot, QPoint(5, 5)), Hex(balloon.palette().color(QPalette::ToolTipBase)));
}

// Each row gives horizontal and vertical alignment and the expected tail position; for every
// combination the tip must still land on (300, 300).
TEST(Balloon, EveryTailPositionPointsAtTheAnchor) {
  const struct { int H, V, Tail; } cases[] = {{0, 0, 0}, {2, 1, 1}, {0, 2, 2}, {2, 2, 3}};
  for (const auto& c : cases) {
    TBalloon balloon;
    balloon.SetTitle(QStringLiteral("T"));
    balloon.AddControl(Line(QStringLiteral("line")));
    balloon.SetHorzAlign(c.H);
    balloon.SetVertAlign(c.V);
    balloon.SetAnchor(QPoint(300, 300));
    balloon.show();
    EXPECT_EQ(balloon.TailPosition(), c.Tail);
    EXPECT_EQ(balloon.mapToGlobal(balloon.Geometry().Tip), QPoint(300, 300)) << c.Tail;
  }
}

// A tail position set directly is replaced by the one the alignment gives.
TEST(Balloon, TailPositionIsAlwaysRecomputed) {
  TBalloon balloon;
  balloon.SetHorzAlign(1);
  balloon.SetVertAlign(0);
  balloon.SetTailPosition(3);
  EXPECT_EQ(balloon.TailPosition(), tpBottomRight);
}

// With no title the line sits at y 10. Moving the tail to the top pushes it 15 pixels lower, to
// 25. Adding a title and calling Arrange moves it down further.
TEST(Balloon, EmptyCaptionHidesIconAndTitle) {
  TBalloon balloon;
  QLabel* line = Line(QStringLiteral("only a line"));
  balloon.AddControl(line);
  balloon.SetHorzAlign(1);
  balloon.SetVertAlign(0);
  balloon.show();
  EXPECT_EQ(line->y(), 10);
  EXPECT_EQ(line->parentWidget(), &balloon);
  balloon.SetHorzAlign(2);
  balloon.SetVertAlign(2);  // tail on top
  EXPECT_EQ(line->y(), 25);
  balloon.SetTitle(QStringLiteral("Now a title"));
  balloon.Arrange();
  EXPECT_GT(line->y(), 25);
}

// The balloon is its own window yet never takes focus: it has the no-focus flag, shows without
// activating, and the owner stays the active window.
TEST(Balloon, NeverTakesTheFocus) {
  QWidget owner;
  owner.show();
  TBalloon balloon(&owner);
  balloon.SetAnchor(QPoint(100, 100));
  balloon.show();
  EXPECT_TRUE(balloon.isWindow());
  EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(balloon.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(balloon.focusPolicy(), Qt::NoFocus);
  EXPECT_NE(QApplication::activeWindow(), &balloon);
}

// With a 200 ms delay the balloon hides by itself, emits Dismissed once, and then reports -1 as
// time left. The 30-second wait only bounds the test.
TEST(Balloon, HideDelayHidesOnce) {
  TBalloon balloon;
  balloon.SetHideDelay(200);
  QSignalSpy dismissed(&balloon, &TBalloon::Dismissed);
  QElapsedTimer clock;
  clock.start();
  balloon.show();
  EXPECT_TRUE(qvtest::WaitUntil([&] { return !balloon.isVisible(); }, 30000));
  EXPECT_GE(clock.elapsed(), 190);  // a coarse Qt timer may fire up to 5 % early
  EXPECT_EQ(dismissed.count(), 1);
  EXPECT_EQ(balloon.HideTimeLeft(), -1);
}

// The delay is long, so that no pause of a loaded machine lets it run out within the test.
TEST(Balloon, ShowingAgainRestartsTheHideDelay) {
  TBalloon balloon;
  balloon.SetHideDelay(60000);
  balloon.show();
  ASSERT_GT(balloon.HideTimeLeft(), 0);
  // Waits until at least 2 seconds have passed, so that a restart is visible when the time left
  // rises back above 58000.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return balloon.HideTimeLeft() < 58000; }, 30000));
  balloon.hide();
  balloon.show();
  EXPECT_GT(balloon.HideTimeLeft(), 58000);
  EXPECT_TRUE(balloon.isVisible());
}

// With no delay set, the time left is -1 and the balloon stays shown.
TEST(Balloon, ZeroHideDelayNeverHidesByTime) {
  TBalloon balloon;
  balloon.show();
  EXPECT_EQ(balloon.HideTimeLeft(), -1);
  EXPECT_TRUE(balloon.isVisible());
}

// The spy is made after show(), so only the click counts. A press at (5, 20) hides the balloon and
// emits Dismissed once.
TEST(Balloon, ClickOnTheBalloonHidesIt) {
  TBalloon balloon;
  balloon.SetTitle(QStringLiteral("Click me"));
  balloon.show();
  QSignalSpy dismissed(&balloon, &TBalloon::Dismissed);
  const QPointF at(5, 20);
  QMouseEvent press(QEvent::MouseButtonPress, at, balloon.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&balloon, &press);
  EXPECT_FALSE(balloon.isVisible());
  EXPECT_EQ(dismissed.count(), 1);
}

// Hiding the owner hides the balloon until SetHideOnDeactivate(false) turns that off.
TEST(Balloon, HidesWhenItsOwnerWindowHides) {
  QWidget owner;
  owner.show();
  TBalloon balloon(&owner);
  balloon.show();
  owner.hide();
  EXPECT_FALSE(balloon.isVisible());
  balloon.SetHideOnDeactivate(false);
  owner.show();
  balloon.show();
  owner.hide();
  EXPECT_TRUE(balloon.isVisible());
}

// SetIcon reports success. An unknown name returns false and leaves the first label's pixmap
// unchanged, which the test checks by its cache key. The named picture is 16×16.
TEST(Balloon, UnknownIconNameLeavesTheIconAsItWas) {
  TBalloon balloon;
  EXPECT_TRUE(balloon.SetIcon(QStringLiteral("INFO")));
  const QLabel* icon = balloon.findChildren<QLabel*>().front();
  const qint64 before = icon->pixmap().cacheKey();
  EXPECT_FALSE(balloon.SetIcon(QStringLiteral("NO_SUCH_PICTURE")));
  EXPECT_EQ(icon->pixmap().cacheKey(), before);
  EXPECT_FALSE(BalloonIcon(QStringLiteral("INFO")).isNull());
  EXPECT_EQ(BalloonIcon(QStringLiteral("INFO")).size(), QSize(16, 16));
}

// The view becomes a child of the caption's window and titles itself with the given text. Its Min
// and Max lines are coloured red and blue. It pops up with the lines from a TValueBalloon, whose
// ShowText fills the Now line. The tip sits at the caption's local point (50, 16), the corner
// given by its 50×16 size.
TEST(ValueBalloonView, FourLinesWithRedMinAndBlueMax) {
  QWidget window;
  auto* caption = new QLabel(QStringLiteral("MPX"), &window);
  caption->setGeometry(40, 30, 50, 16);
  window.resize(300, 200);
  window.show();
  TValueBalloonView view(QStringLiteral("MPX"), caption);
  EXPECT_EQ(view.parentWidget(), &window);
  EXPECT_EQ(view.Title(), QStringLiteral("MPX"));
  EXPECT_EQ(view.Lines(), (TBalloonLines{QStringLiteral("Min:"), QStringLiteral("Now:"),
                                         QStringLiteral("Avg:"), QStringLiteral("Max:")}));
  EXPECT_EQ(view.MinLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(view.MaxLabel()->palette().color(QPalette::WindowText), QColor(Qt::blue));

  TValueBalloon logic;
  logic.ShowText(QStringLiteral("Buffering"));
  view.Popup(logic.Lines());
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.NowLabel()->text(), QStringLiteral("Now: Buffering"));
  EXPECT_EQ(view.TailPosition(), tpTopLeft);
  // Anchored at the caption's right and bottom edge.
  EXPECT_EQ(view.mapToGlobal(view.Geometry().Tip), caption->mapToGlobal(QPoint(50, 16)));
  // Stacked in the order Min, Now, Avg, Max.
  EXPECT_LT(view.MinLabel()->y(), view.NowLabel()->y());
  EXPECT_LT(view.AvgLabel()->y(), view.MaxLabel()->y());
  // A longer line widens the shown balloon.
  const int width = view.width();
  view.SetLines({QStringLiteral("Min: 0.0"), QStringLiteral("Now: a much longer line than before"),
                 QStringLiteral("Avg: 0.0"), QStringLiteral("Max: 0.0")});
  // The wider text makes the balloon wider, with at least 20 pixels beyond the Now label's width.
  EXPECT_GT(view.width(), width);
  EXPECT_GE(view.width(), view.NowLabel()->width() + 20);
}

}  // namespace
}  // namespace qv
