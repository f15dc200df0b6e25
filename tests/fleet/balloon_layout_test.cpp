/*
 * Checks the balloon layout functions: TailPositionOf maps a horizontal and vertical alignment to
 * a tail corner, ArrangeBalloon turns content sizes, an anchor and a style into window, body,
 * tail, icon, title and control rectangles, and AnchorPointOf picks a point on a control
 * rectangle. Each test builds an input, often with CaptionAndControls, and compares the returned
 * geometry with numbers worked out by hand from the same margins, tail height and gaps.
 */
#include "fleet/balloon_layout.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Controls are 15 high and grow 10 wider each, so three controls are 80, 90 and 100 wide and the
// last one is the widest.
TBalloonInput CaptionAndControls(int controls) {
  TBalloonInput in;
  in.Title = QSize(60, 13);
  in.HasCaption = true;
  for (int i = 0; i < controls; ++i) in.Controls.push_back(QSize(80 + 10 * i, 15));
  return in;
}

// Expected tail position for each alignment pair; for example H 2 with V 0 or 1 gives 1, and H 1
// with V 1 or 2 gives 3.
TEST(BalloonLayout, TailPositionFollowsTheAlignments) {
  const struct {
    int H, V, Tail;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {0, 1, 2},
               {0, 2, 2}, {1, 1, 3}, {1, 2, 3}, {2, 2, 3}};
  for (const auto& c : cases) EXPECT_EQ(TailPositionOf(c.H, c.V), c.Tail) << c.H << "," << c.V;
}

// The tip is stored relative to the window, so the window's top-left plus the tip must land on the
// screen anchor, and for this tail the tip is the tail's second point.
TEST(BalloonLayout, CentreTopAlignmentPutsTheTipOnTheAnchorWithTheTailBottomRight) {
  TBalloonInput in = CaptionAndControls(3);
  in.Anchor = QPoint(500, 400);
  TBalloonStyle style;
  style.HorzAlign = 1;
  style.VertAlign = 0;
  const TBalloonGeometry g = ArrangeBalloon(in, style);
  EXPECT_EQ(g.TailPosition, tpBottomRight);
  EXPECT_EQ(g.Window.topLeft() + g.Tip, QPoint(500, 400));
  EXPECT_EQ(g.Tail[1], g.Tip);
}

TEST(BalloonLayout, EveryTailPositionPutsTheTipOnTheAnchor) {
  // One alignment for each tail position in the table above: {1,0} gives 0, {2,0} gives 1, {0,1}
  // gives 2 and {2,2} gives 3.
  const struct { int H, V; } alignments[] = {{1, 0}, {2, 0}, {0, 1}, {2, 2}};
  for (const auto& a : alignments) {
    TBalloonInput in = CaptionAndControls(2);
    in.Anchor = QPoint(321, 123);
    TBalloonStyle style;
    style.HorzAlign = a.H;
    style.VertAlign = a.V;
    const TBalloonGeometry g = ArrangeBalloon(in, style);
    EXPECT_EQ(g.Window.topLeft() + g.Tip, QPoint(321, 123)) << g.TailPosition;
    // The tip is a corner of the tail triangle, and the tail touches the body.
    EXPECT_TRUE(g.Tail[0] == g.Tip || g.Tail[1] == g.Tip) << g.TailPosition;
    // Growing the body by one pixel above and below lets a base point lying on the body's top or
    // bottom edge count as touching.
    EXPECT_TRUE(g.Body.adjusted(0, -1, 0, 1).contains(g.Tail[2])) << g.TailPosition;
  }
}

TEST(BalloonLayout, SizesFollowTheContent) {
  TBalloonGeometry g = ArrangeBalloon(CaptionAndControls(3), TBalloonStyle{});  // tail bottom
  // Title row: icon 16 + 5 + title 60 = 81 < the widest control (100).
  EXPECT_EQ(g.Window.width(), 2 * 10 + 100);
  // Running top: title top 11 + 13 = 24, then three controls of 15 + 5 each.
  EXPECT_EQ(g.Window.height(), 15 + (24 + 3 * 20) + 10 + 5);
  // The icon sits at the 10-pixel margin and is 16 square.
  EXPECT_EQ(g.Icon, QRect(10, 10, 16, 16));
  EXPECT_EQ(g.Title, QRect(31, 11, 60, 13));  // centred on the icon: 10 + (16 − 13) / 2
  // The first control starts at the running top 24 plus the 10-pixel gap, so at 34, and at the
  // left margin.
  EXPECT_EQ(g.Controls[0], QRect(10, 24 + 10, 80, 15));
  // Each further control is 20 lower: its 15-pixel height plus a 5-pixel gap.
  EXPECT_EQ(g.Controls[1].top(), g.Controls[0].top() + 20);
  EXPECT_TRUE(g.ShowTitle);

  TBalloonStyle top;
  top.HorzAlign = 2;
  top.VertAlign = 2;
  g = ArrangeBalloon(CaptionAndControls(3), top);  // tail on top: everything moves down
  // With the tail on top, every content rectangle moves down by the 15-pixel tail height, while
  // the window height stays the same because the tail takes those 15 pixels in either place.
  EXPECT_EQ(g.Icon, QRect(10, 10 + 15, 16, 16));
  EXPECT_EQ(g.Title, QRect(31, 11 + 15, 60, 13));
  EXPECT_EQ(g.Controls[0], QRect(10, 24 + 10 + 15, 80, 15));
  EXPECT_EQ(g.Window.height(), 15 + (24 + 3 * 20) + 10 + 5);
}

// Without a caption there is no title row: the first control starts at the 10-pixel margin, and
// the width is 2 × 10 + the widest control 50 = 70. With the tail on top that first control moves
// down 15 to 25.
TEST(BalloonLayout, EmptyCaptionHidesTitleAndStartsAtTheMargin) {
  TBalloonInput in;
  in.Controls = {QSize(50, 15), QSize(40, 15)};
  TBalloonStyle style;
  style.HorzAlign = 1;
  style.VertAlign = 0;  // tail at the bottom
  TBalloonGeometry g = ArrangeBalloon(in, style);
  EXPECT_FALSE(g.ShowTitle);
  EXPECT_EQ(g.Controls[0].top(), 10);
  EXPECT_EQ(g.Window.width(), 70);
  style.HorzAlign = 2;
  style.VertAlign = 2;  // tail on top
  g = ArrangeBalloon(in, style);
  EXPECT_EQ(g.Controls[0].top(), 25);
}

TEST(BalloonLayout, AnchorControlGivesTheAnchorPoint) {
  const QRect control(100, 200, 51, 21);
  EXPECT_EQ(AnchorPointOf(control, 0, 0), QPoint(100, 200));
  EXPECT_EQ(AnchorPointOf(control, 1, 1), QPoint(126, 210));  // round(25.5) = 26, round(10.5) = 10
  // Alignment 2 gives the far edges, left + width and top + height: 100 + 51 = 151 and 200 + 21 =
  // 221.
  EXPECT_EQ(AnchorPointOf(control, 2, 2), QPoint(151, 221));
  TBalloonInput in = CaptionAndControls(1);
  in.Anchor = QPoint(1, 1);
  in.AnchorRect = control;
  TBalloonStyle style;
  style.HorzAlign = 2;
  style.VertAlign = 2;
  // With AnchorRect set, the anchor is taken from that rectangle at the style's alignment, and the
  // explicit Anchor of (1, 1) is overridden.
  const TBalloonGeometry g = ArrangeBalloon(in, style);
  EXPECT_EQ(g.Anchor, QPoint(151, 221));
  EXPECT_EQ(g.Window.topLeft() + g.Tip, QPoint(151, 221));
}

TEST(BalloonLayout, BodyAndTailOfABottomTail) {
  TBalloonStyle style;
  style.HorzAlign = 0;
  style.VertAlign = 0;
  const TBalloonGeometry g = ArrangeBalloon(CaptionAndControls(1), style);
  const int W = g.Window.width(), H = g.Window.height();
  // The body spans the full width and stops 2 pixels below the tail's base line, so body and tail
  // overlap.
  EXPECT_EQ(g.Body, QRect(0, 0, W, H - 15 + 2));
  // The base runs along y = H − 15 from W − 30 to W − 15, and the tip lies straight below the
  // base's right end on the window's bottom edge.
  EXPECT_EQ(g.Tail[0], QPoint(W - 15 - 15, H - 15));
  EXPECT_EQ(g.Tail[1], QPoint(W - 15, H));
  EXPECT_EQ(g.Tail[2], QPoint(W - 15, H - 15));
}

}  // namespace
}  // namespace qv
