/*
 * Implements the overlay primitives declared in the header. The geometry functions turn axis
 * values and the painter's font metrics into widget-pixel rectangles; the draw functions then save
 * the painter, paint frames, fills and text, and restore it, so a caller's pen, brush and font
 * survive. TChartOverlay puts itself on one shared layer above the chart's layers and forwards
 * each draw pass to its stored callback. Each primitive can therefore run inside such a callback
 * on the screen, in a PDF or on a printer.
 */
#include "gui/widgets/chart_overlays.h"

#include <QFontMetrics>
#include <algorithm>

namespace qv {
namespace {

// Every overlay of a chart shares this layer; the TChartOverlay constructor creates it only when
// the chart does not have it yet.
const QString kOverlayLayer = QStringLiteral("qv_overlay");

// Frame in `frame`, fill in white or light yellow, text in black at the text's top-left corner.
void LabelBox(QPainter& p, const QRect& text, const QColor& frame, bool monochrome,
              const QString& label) {
  // The box is the text grown by 4 on each side. For example, text at (10,20) sized 40 x 12 gives
  // an outer box at (6,16) sized 48 x 20.
  const QRect outer = text.adjusted(-4, -4, 4, 4);
  p.fillRect(outer, frame);
  // The frame is the 1-pixel rim of the outer fill left uncovered by this inner fill. The inner
  // fill is (7,17) sized 46 x 18 in the example.
  p.fillRect(outer.adjusted(1, 1, -1, -1), monochrome ? QColor(Qt::white) : kOverlayLightYellow);
  p.setPen(Qt::black);
  // The rectangle is one pixel wider than the measured advance, and TextDontClip is set, so the
  // last glyph is never cut off.
  p.drawText(QRect(text.topLeft(), QSize(text.width() + 1, text.height())),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label);
}

QPoint Pixel(const QCustomPlot& chart, double x, double y) {
  // Both axes map values to fractional pixels; rounding gives the integer points the rectangles
  // need.
  return QPoint(qRound(chart.xAxis->coordToPixel(x)), qRound(chart.yAxis->coordToPixel(y)));
}

}  // namespace

QRect PlotArea(const QCustomPlot& chart) { return chart.axisRect()->rect(); }

QSize OverlayTextSize(const QPainter& painter, const QString& text) {
  const QFontMetrics fm(painter.font());
  return QSize(fm.horizontalAdvance(text), fm.height());
}

QRect BannerRect(const QRect& plot, QSize text) {
  // Integer halving floors an odd remainder. For example, a plot at (0,0) sized 400 x 300 with
  // text 200 x 40 gives the inner rectangle (100,130) sized 200 x 40, and the banner becomes
  // (89,119) sized 222 x 62.
  const QRect inner(plot.left() + (plot.width() - text.width()) / 2,
                    plot.top() + (plot.height() - text.height()) / 2, text.width(), text.height());
  return inner.adjusted(-11, -11, 11, 11);
}

void DrawBanner(QPainter& p, const QCustomPlot& chart, const QString& text, bool blinkPhase) {
  p.save();
  p.setBrush(Qt::NoBrush);
  QFont font = p.font();
  font.setPointSize(24);
  font.setBold(true);
  p.setFont(font);
  // The font is set before measuring, so the rectangle fits the 24 pt bold text and not the
  // caller's font.
  QRect r = BannerRect(PlotArea(chart), OverlayTextSize(p, text));
  const QColor a = blinkPhase ? QColor(Qt::red) : QColor(Qt::white);
  const QColor b = blinkPhase ? QColor(Qt::white) : QColor(Qt::red);
  // The banner is three nested steps: colour a over the whole rectangle, colour b inset by 1
  // (leaving a 1-pixel frame in a), then text inset by 10 more. The total inset of 11 matches
  // BannerRect's growth, so the text sits exactly on the measured inner rectangle.
  p.fillRect(r, a);
  r.adjust(1, 1, -1, -1);
  p.fillRect(r, b);
  r.adjust(10, 10, -10, -10);
  p.setPen(a);
  p.drawText(QRect(r.topLeft(), QSize(r.width() + 1, r.height())),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  p.restore();
}

TMarkerLabelGeometry MarkerLabelGeometry(const QCustomPlot& chart, const TChartCursor& cursor,
                                         QSize text, bool toLeft, double y) {
  TMarkerLabelGeometry g;
  g.P = Pixel(chart, cursor.Value, y);
  // Pixel y grows downward, so -30 moves the leader end up. For example, P = (100,200) gives Q =
  // (130,170) to the right or (70,170) to the left.
  g.Q = g.P + QPoint(toLeft ? -30 : 30, -30);
  g.Square = QRect(g.P.x() - 2, g.P.y() - 2, 4, 4);
  // With text 50 x 12 and Q = (130,170), the right-hand label is (130,158) sized 50 x 12. The
  // left-hand label is (20,158) with Q = (70,170).
  g.Text = toLeft
               ? QRect(g.Q.x() - text.width(), g.Q.y() - text.height(), text.width(), text.height())
               : QRect(g.Q.x(), g.Q.y() - text.height(), text.width(), text.height());
  return g;
}

void DrawMarkerLabel(QPainter& p, const QCustomPlot* chart, const TChartCursor* cursor,
                     const QString& text, bool toLeft, double y, bool monochrome) {
  // The function returns before save(), so no restore() is left unmatched.
  if (!chart || !cursor) return;
  p.save();
  const TMarkerLabelGeometry g =
      MarkerLabelGeometry(*chart, *cursor, OverlayTextSize(p, text), toLeft, y);
  const QColor color = monochrome ? QColor(Qt::black) : cursor->Color;
  p.fillRect(g.Square, color);
  // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
  p.setPen(QPen(color, 0));
  p.drawLine(g.P, g.Q);
  LabelBox(p, g.Text, color, monochrome, text);
  p.restore();
}

QRect CursorLabelRect(const QCustomPlot& chart, const TChartCursor& cursor, QSize text, bool atTop,
                      bool vertical) {
  const QRect plot = PlotArea(chart);
  if (!vertical) {
    const int row = qRound(chart.yAxis->coordToPixel(cursor.Value));
    // A horizontal label is centred on the cursor's row at the plot's left edge; it is not
    // clamped.
    return QRect(plot.left(), row - text.height() / 2, text.width(), text.height());
  }
  const int column = qRound(chart.xAxis->coordToPixel(cursor.Value));
  const int top = atTop ? plot.top() : plot.top() + plot.height() - text.height();
  // A cursor near either end keeps its whole label inside the chart (4 pixels of frame each side).
  const int left =
      std::clamp(column - text.width() / 2, 4, std::max(4, chart.width() - text.width() - 5));
  return QRect(left, top, text.width(), text.height());
}

void DrawCursorLabel(QPainter& p, const QCustomPlot* chart, const QString& text,
                     const TChartCursor* cursor, bool atTop, bool vertical, bool monochrome) {
  if (!chart || !cursor) return;
  p.save();
  const QRect r = CursorLabelRect(*chart, *cursor, OverlayTextSize(p, text), atTop, vertical);
  LabelBox(p, r, monochrome ? QColor(Qt::black) : cursor->Color, monochrome, text);
  p.restore();
}

TChartOverlay::TChartOverlay(QCustomPlot* chart, TDraw draw)
    : QCPLayerable(chart, QString()), draw_(std::move(draw)) {
  if (!chart->layer(kOverlayLayer))
    chart->addLayer(kOverlayLayer, chart->layer(chart->layerCount() - 1), QCustomPlot::limAbove);
  setLayer(kOverlayLayer);
}

void TChartOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const {
  // Overlays are drawn without antialiasing whatever the chart's own setting, so the 1-pixel
  // frames and fills land on whole pixels.
  painter->setRenderHint(QPainter::Antialiasing, false);
}

void TChartOverlay::draw(QCPPainter* painter) {
  // Nothing is drawn without a callback or without a parent plot.
  if (draw_ && mParentPlot) draw_(*painter, *mParentPlot);
}

}  // namespace qv
