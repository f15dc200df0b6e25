/*
 * Implements the per-point-coloured area plottable. It answers QCustomPlot's range queries for
 * autoscaling, draws one filled quadrilateral per pair of neighbouring points down to the zero
 * line, and paints the legend icon in the last point's colour. Selection is switched off in the
 * constructor, and hit tests never report a hit.
 */
#include "gui/charts/colored_area.h"

#include <algorithm>

namespace qv {

TColoredArea::TColoredArea(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
  setPen(Qt::NoPen);
  setSelectable(QCP::stNone);
}

// -1 tells QCustomPlot that the point is not on this plottable.
double TColoredArea::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange TColoredArea::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  foundRange = !points_.empty();
  if (!foundRange) return {};
  // Reading the key range from the first and last points relies on the points arriving in
  // ascending x.
  return {points_.front().X, points_.back().X};
}

QCPRange TColoredArea::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
  foundRange = !points_.empty();
  if (!foundRange) return {};
  const auto [lo, hi] = std::minmax_element(
      points_.begin(), points_.end(), [](const TPoint& a, const TPoint& b) { return a.Y < b.Y; });
  // Zero is always inside the value range, so the filled base stays visible. Y values 3 to 8 give
  // [0, 8]; values -2 to -1 give [-2, -1].
  return {std::min(0.0, lo->Y), hi->Y};
}

void TColoredArea::draw(QCPPainter* painter) {
  QCPAxis* keyAxis = mKeyAxis.data();
  QCPAxis* valueAxis = mValueAxis.data();
  // A segment needs two points, so zero or one point draws nothing.
  if (!keyAxis || !valueAxis || points_.size() < 2) return;
  const double base = valueAxis->coordToPixel(0);
  for (size_t i = 1; i < points_.size(); ++i) {
    const TPoint& a = points_[i - 1];
    const TPoint& b = points_[i];
    const double xa = keyAxis->coordToPixel(a.X);
    const double xb = keyAxis->coordToPixel(b.X);
    const QPointF polygon[] = {{xa, base},
                               {xa, valueAxis->coordToPixel(a.Y)},
                               {xb, valueAxis->coordToPixel(b.Y)},
                               {xb, base}};
    // Each segment takes the colour of its right-hand point, so the first point's colour is never
    // drawn.
    const QColor color = filter_ ? filter_(b.Color) : b.Color;
    // Outlined in the fill colour, so that neighbouring segments leave no seam between them.
    painter->setPen(QPen(color, 0));
    painter->setBrush(color);
    painter->drawPolygon(polygon, 4);
  }
}

void TColoredArea::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  painter->fillRect(rect, points_.empty() ? QColor(Qt::gray) : points_.back().Color);
}

}  // namespace qv
