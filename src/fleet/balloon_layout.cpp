/*
 * Computes the balloon's geometry. The anchor comes from the control's rectangle and the
 * alignments, or from the given point, and the alignments also fix the tail position. Icon, title
 * and controls are stacked downward inside the margins, and the window size follows from that
 * content. Body, tail and window are then placed so that the tail's tip lands on the anchor.
 */
#include "fleet/balloon_layout.h"

#include <algorithm>
#include <cmath>

namespace qv {

int TailPositionOf(int horzAlign, int vertAlign) {
  const int h = std::clamp(horzAlign, 0, 2);
  const int v = std::clamp(vertAlign, 0, 2);
  // With the top-edge alignment the balloon sits above the control, so the tail is at its bottom:
  // (2,0) gives bottom left and (0,0) bottom right.
  if (v == 0) return h == 2 ? tpBottomLeft : tpBottomRight;
  if (h == 0) return tpTopRight;
  if (h == 2 && v == 1) return tpBottomLeft;
  return tpTopLeft;
}

QPoint AnchorPointOf(const QRect& control, int horzAlign, int vertAlign) {
  // The toolkit's Round: to nearest, halves to the even neighbour.
  const auto half = [](int v) { return static_cast<int>(std::nearbyint(v / 2.0)); };
  int x = control.left();
  if (horzAlign == 1) x += half(control.width());
  if (horzAlign == 2) x += control.width();  // the right edge, exclusive as in the toolkit
  int y = control.top();
  if (vertAlign == 1) y += half(control.height());
  if (vertAlign == 2) y += control.height();
  return {x, y};
}

TBalloonGeometry ArrangeBalloon(const TBalloonInput& input, const TBalloonStyle& s) {
  TBalloonGeometry g;
  g.Anchor =
      input.AnchorRect ? AnchorPointOf(*input.AnchorRect, s.HorzAlign, s.VertAlign) : input.Anchor;
  g.TailPosition = TailPositionOf(s.HorzAlign, s.VertAlign);
  const bool top = g.TailOnTop();

  g.Icon = QRect(QPoint(s.Margin, s.Margin), input.Icon);
  // The title sits 5 pixels right of the icon and is centred on it vertically: an icon 16 high and
  // a title 12 high give an offset of 2.
  g.Title = QRect(QPoint(g.Icon.left() + g.Icon.width() + 5,
                         s.Margin + (input.Icon.height() - input.Title.height()) / 2),
                  input.Title);
  int contentWidth = 0;
  int running = 0;
  // Without a caption the controls start at the top margin, and ShowTitle stays false even though
  // Icon and Title are still computed.
  if (input.HasCaption) {
    contentWidth = input.Icon.width() + input.Title.width() + 5;
    running = g.Title.top() + g.Title.height();
    if (top) {
      // With the tail on top, icon and title move down by the tail's height; the controls add the
      // same shift to their own y.
      g.Icon.translate(0, s.TailHeight);
      g.Title.translate(0, s.TailHeight);
    }
    g.ShowTitle = true;
  }
  for (const QSize& c : input.Controls) {
    contentWidth = std::max(contentWidth, c.width());
    g.Controls.emplace_back(QPoint(s.Margin, running + s.Margin + (top ? s.TailHeight : 0)), c);
    // Every control is followed by a 5-pixel gap.
    running += c.height() + 5;
  }

  // A margin of 10 and content 100 wide give W = 120; a tail of 15 and running = 60 give H = 15 +
  // 60 + 10 + 5 = 90.
  const int W = 2 * s.Margin + contentWidth;
  const int H = s.TailHeight + running + s.Margin + 5;
  const int ax = g.Anchor.x(), ay = g.Anchor.y();
  const int off = s.TailOffset, tw = s.TailWidth, th = s.TailHeight;
  QPoint topLeft;
  switch (g.TailPosition) {
    case tpBottomRight:
      // The tip at window (W - off, H) lands on the screen at (ax + off - W + W - off, ay - H + H)
      // = (ax, ay). The body reaches 2 pixels into the tail's strip, so body and tail overlap.
      topLeft = {ax + off - W, ay - H};
      g.Body = QRect(0, 0, W, H - th + 2);
      g.Tail = {QPoint(W - off - tw, H - th), QPoint(W - off, H), QPoint(W - off, H - th)};
      g.Tip = {W - off, H};
      break;
    case tpBottomLeft:
      topLeft = {ax - off, ay - H};
      g.Body = QRect(0, 0, W, H - th + 2);
      g.Tail = {QPoint(off, H - th), QPoint(off, H), QPoint(off + tw, H - th)};
      g.Tip = {off, H};
      break;
    case tpTopRight:
      // The window top is 2 above the anchor so that the tip, at window y 2, lands on it.
      topLeft = {ax + off - W, ay - 2};
      g.Body = QRect(0, th + 2, W, H - th - 2);
      g.Tail = {QPoint(W - off, 2), QPoint(W - off, th + 2), QPoint(W - off - tw, th + 2)};
      g.Tip = {W - off, 2};
      break;
    default:
      topLeft = {ax - off, ay - 2};
      g.Body = QRect(0, th + 2, W, H - th - 2);
      g.Tail = {QPoint(off, 2), QPoint(off, th + 2), QPoint(off + tw, th + 2)};
      g.Tip = {off, 2};
      break;
  }
  g.Window = QRect(topLeft, QSize(W, H));
  return g;
}

}  // namespace qv
