/*
 * Paints the three read-out sheets into black RGB32 images with antialiasing. A digit is seven
 * hexagonal segments laid along fixed centre lines in cell coordinates. The bit mask from
 * SegmentsOf picks the lit or dark ink for each segment, and every segment is always drawn. The
 * stereo and RDS sheets repeat one symbol in four inks at fixed vertical offsets.
 */
#include "gui/widgets/display_sheets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace qv {
namespace {

// Digit cell geometry: the segments' centre lines and thickness, in cell pixels.
constexpr int kLeft = 4, kRight = 21, kTop = 4, kMiddle = 19, kBottom = 34;
// Half of this thickness (2 pixels) is the hexagons' half-width and the length of their pointed
// ends.
constexpr double kThick = 4.0;

struct TSegment {
  QPointF From, To;
};

// Each end is pulled in by 1.5 from the cell's corner lines, so neighbouring segments leave a
// small gap instead of overlapping. Index 6 and any out-of-range index give segment g.
TSegment SegmentLine(int s) {
  switch (s) {
    case 0:
      return {{kLeft + 1.5, kTop}, {kRight - 1.5, kTop}};  // a
    case 1:
      return {{kRight, kTop + 1.5}, {kRight, kMiddle - 1.5}};  // b
    case 2:
      return {{kRight, kMiddle + 1.5}, {kRight, kBottom - 1.5}};  // c
    case 3:
      return {{kLeft + 1.5, kBottom}, {kRight - 1.5, kBottom}};  // d
    case 4:
      return {{kLeft, kMiddle + 1.5}, {kLeft, kBottom - 1.5}};  // e
    case 5:
      return {{kLeft, kTop + 1.5}, {kLeft, kMiddle - 1.5}};  // f
    default:
      return {{kLeft + 1.5, kMiddle}, {kRight - 1.5, kMiddle}};  // g
  }
}

// A segment as a hexagon with pointed ends along its centre line.
QPolygonF SegmentShape(int s, QPointF origin) {
  const TSegment line = SegmentLine(s);
  const double h = kThick / 2;
  const QPointF a = line.From + origin, b = line.To + origin;
  // Equal y means a horizontal segment. For segment a at origin (0,0), a = (5.5,4) and b =
  // (19.5,4), giving (5.5,4), (7.5,2), (17.5,2), (19.5,4), (17.5,6), (7.5,6).
  if (a.y() == b.y())
    return QPolygonF({a,
                      {a.x() + h, a.y() - h},
                      {b.x() - h, b.y() - h},
                      b,
                      {b.x() - h, b.y() + h},
                      {a.x() + h, a.y() + h}});
  // A vertical segment runs downward from a to b and widens by h on both sides after the pointed
  // tips.
  return QPolygonF({a,
                    {a.x() + h, a.y() + h},
                    {b.x() + h, b.y() - h},
                    b,
                    {b.x() - h, b.y() - h},
                    {a.x() - h, a.y() + h}});
}

void DrawDigit(QPainter& p, QPointF origin, int digit, const QColor& lit, const QColor& dark) {
  // Unlit segments are filled with the dark ink, not skipped, so a cell always shows the full
  // figure of eight. Digit 10 gives mask 0, an all-dark unlit digit.
  const int on = SegmentsOf(digit);
  p.setPen(Qt::NoPen);
  for (int s = 0; s < 7; ++s) {
    p.setBrush((on >> s) & 1 ? lit : dark);
    p.drawPolygon(SegmentShape(s, origin));
  }
}

QImage BlackSheet(int width, int height) {
  // RGB32 has no alpha channel, so the sheets are opaque and their black background is part of the
  // picture.
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(Qt::black);
  return sheet;
}

// The stereo symbol: two interlocked rings, 25 x 16.
void DrawRings(QPainter& p, int top, const QColor& ink) {
  p.setPen(QPen(ink, 2.0));
  p.setBrush(Qt::NoBrush);
  // The centres are 8 apart and the radius is 5.8, so the two rings overlap. The left ring reaches
  // about x 1.7 and the right one about x 23.3 (plus the pen), inside the 25-pixel width.
  p.drawEllipse(QPointF(8.5, top + 8.0), 5.8, 5.8);
  p.drawEllipse(QPointF(16.5, top + 8.0), 5.8, 5.8);
}

// The RDS symbol: "RDS" drawn with strokes in a rounded frame, 30 x 19 (the 20th row of the
// last frame lies past the sheet's end, so nothing is drawn in any frame's last row).
void DrawRdsSymbol(QPainter& p, int top, const QColor& ink) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 1.4));
  p.drawRoundedRect(QRectF(1.0, top + 1.0, 28.0, 17.0), 4.0, 4.0);
  const double y0 = top + 5.0, y1 = top + 14.0, ym = (y0 + y1) / 2;
  QPainterPath r;
  const double rx = 5.5;
  r.moveTo(rx, y1);
  r.lineTo(rx, y0);
  r.lineTo(rx + 3.2, y0);
  r.cubicTo(rx + 6.2, y0, rx + 6.2, ym, rx + 3.2, ym);
  r.lineTo(rx, ym);
  r.moveTo(rx + 3.0, ym);
  r.lineTo(rx + 5.8, y1);
  QPainterPath d;
  const double dx = 12.7;
  d.moveTo(dx, y0);
  d.lineTo(dx, y1);
  d.lineTo(dx + 2.2, y1);
  d.cubicTo(dx + 6.2, y1, dx + 6.2, y0, dx + 2.2, y0);
  d.closeSubpath();
  QPainterPath s;
  const double sx = 19.8;
  s.moveTo(sx + 5.2, y0 + 1.0);
  s.cubicTo(sx + 4.0, y0 - 0.3, sx, y0 - 0.5, sx, y0 + 2.2);
  s.cubicTo(sx, ym, sx + 5.3, ym - 0.2, sx + 5.3, y1 - 2.3);
  s.cubicTo(sx + 5.3, y1 + 0.6, sx + 1.0, y1 + 0.4, sx - 0.2, y1 - 1.0);
  // The letters use a thicker pen with flat caps and mitred joins, so strokes end square at their
  // endpoints. The frame above keeps the default 1.4 pen.
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawPath(r);
  p.drawPath(d);
  p.drawPath(s);
}

}  // namespace

int SegmentsOf(int digit) {
  //                       0     1     2     3     4     5     6     7     8     9
  static const int kMap[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // Any digit outside 0..9, including 10, lights no segment.
  return digit >= 0 && digit <= 9 ? kMap[digit] : 0;
}

QPoint SegmentCentre(int segment) {
  const TSegment line = SegmentLine(segment);
  // This is the midpoint of the segment's centre line in cell coordinates, with no cell origin
  // added. For segment g it is (12.5,19), which toPoint rounds to (13,19).
  return ((line.From + line.To) / 2).toPoint();
}

QImage MakeDigitSheet() {
  QImage sheet = BlackSheet(312, 78);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  for (int row = 0; row < 2; ++row) {
    const QColor lit = row == 0 ? kDisplayLit : kDisplayGreyLit;
    const QColor dark = row == 0 ? kDisplayDark : kDisplayGreyDark;
    const int y = 39 * row;
    // There are eleven cells: i = 0..9 draws the digits, and i = 10 at x 280 draws the unlit
    // digit.
    for (int i = 0; i <= 10; ++i) DrawDigit(p, QPointF(28 * i, y), i, lit, dark);
    // The decimal point: a small square on the baseline of the digits.
    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    // The square spans x 307..311 inside the 6-wide slot at 306. It spans y + 32..36, so it is
    // centred on segment d's centre line at kBottom.
    p.drawRect(QRectF(306 + 1, y + kBottom - 2, 4, 4));
  }
  return sheet;
}

QImage MakeStereoSheet() {
  QImage sheet = BlackSheet(25, 64);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor inks[4] = {kDisplayDark, kDisplayLit, kDisplayGreyDark, kDisplayGreyLit};
  // The frames are 16 pixels apart, and the ink order follows the header's off, on, off grey, on
  // grey.
  for (int i = 0; i < 4; ++i) DrawRings(p, 16 * i, inks[i]);
  return sheet;
}

QImage MakeRdsSheet() {
  QImage sheet = BlackSheet(30, 80);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  // The offsets are not evenly spaced; they match the frame positions the header gives.
  const int tops[4] = {0, 21, 41, 61};
  const QColor inks[4] = {kDisplayDark, kDisplayLit, kDisplayGreyDark, kDisplayGreyLit};
  for (int i = 0; i < 4; ++i) DrawRdsSymbol(p, tops[i], inks[i]);
  return sheet;
}

}  // namespace qv
