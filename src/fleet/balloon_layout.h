// Geometry of the balloon popup (Arrange) without widgets: where the tail goes,
// where icon, title and the added controls sit, the window's size and screen position, and its
// shape (a rounded body and a triangular tail whose tip lies on the anchor point).
// Pure functions, any thread; the widget (gui/widgets/balloon.h) applies the result. Screen pixels
// for the anchor and the window position, window pixels for everything inside.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <optional>
#include <vector>

namespace qv {

// Where the tail is: 0 bottom right, 1 bottom left, 2 top right, 3 top left.
enum TTailPosition : int { tpBottomRight = 0, tpBottomLeft = 1, tpTopRight = 2, tpTopLeft = 3 };

struct TBalloonStyle {
  int HorzAlign = 1;  // on the anchor control: 0 left edge, 1 centre, 2 right edge
  int VertAlign = 0;  // 0 top edge, 1 middle, 2 bottom edge
  int TailHeight = 15;
  int TailWidth = 15;
  int TailOffset = 15;  // from the body's left or right edge to the tail's vertical side
  int Margin = 10;
  int Corner = 5;  // width and height of the rounded corners
};

struct TBalloonInput {
  QPoint Anchor;                    // screen point the tip touches when there is no control
  std::optional<QRect> AnchorRect;  // the anchor control's client rectangle on the screen
  QSize Icon{16, 16};
  QSize Title;  // the title label's size
  bool HasCaption = false;
  std::vector<QSize> Controls;  // the added controls' sizes, in order
};

struct TBalloonGeometry {
  int TailPosition = tpTopRight;
  QPoint Anchor;           // the tip's screen point
  bool ShowTitle = false;  // icon and title visible
  QRect Icon;              // window pixels
  QRect Title;
  std::vector<QRect> Controls;
  QRect Window;                  // screen position and size
  QRect Body;                    // the rounded rectangle, window pixels, right and bottom exclusive
  std::array<QPoint, 3> Tail{};  // the triangle, window pixels
  QPoint Tip;                    // the triangle's corner on the anchor, window pixels

  bool TailOnTop() const { return TailPosition == tpTopRight || TailPosition == tpTopLeft; }
};

// Tail position from the alignments: (0,0),(1,0) → 0; (2,0),(2,1) → 1; (0,1),(0,2) → 2;
// (1,1),(1,2),(2,2) → 3. Out-of-range alignments are clamped into 0..2.
int TailPositionOf(int horzAlign, int vertAlign);

// The anchor point on a control's screen rectangle for the alignments (round(size / 2) for the
// middle, halves rounded to even).
QPoint AnchorPointOf(const QRect& control, int horzAlign, int vertAlign);

TBalloonGeometry ArrangeBalloon(const TBalloonInput& input, const TBalloonStyle& style);

}  // namespace qv
