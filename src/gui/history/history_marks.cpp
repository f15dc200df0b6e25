/*
 * Draws a plot's alarm events as full-height vertical lines, one per event at its time converted
 * from milliseconds to the key axis's seconds. The pen comes from the event's state and passes
 * through an optional colour filter. The key range runs from the first to the last event, and
 * there is no value range, so rescaling the axes never stretches the value axis for the marks. Hit
 * tests are never answered.
 */
#include "gui/history/history_marks.h"

namespace qv {

QColor HistoryEventColor(const QString& state) {
  // Three state names have their own colours; any other name falls through to orange.
  if (state == QLatin1String("raised")) return QColor(220, 0, 0);
  if (state == QLatin1String("cleared")) return QColor(0, 150, 0);
  if (state == QLatin1String("acknowledged")) return QColor(0, 90, 220);
  return QColor(230, 130, 0);
}

THistoryMarks::THistoryMarks(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
  setSelectable(QCP::stNone);
}

QPen THistoryMarks::MarkPen(const THistoryEvent& event) const {
  const QColor color = HistoryEventColor(event.State);
  QPen pen(filter_ ? filter_(color) : color, 1);
  if (event.State == QLatin1String("cleared")) pen.setStyle(Qt::DashLine);
  return pen;
}

double THistoryMarks::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange THistoryMarks::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  foundRange = !events_.empty();
  if (!foundRange) return {};
  // Only the first and last elements are read, so events_ must be in time order; e.g. events at
  // 1000 and 61000 ms give the range [1, 61] s.
  return {double(events_.front().TimeMs) / 1000, double(events_.back().TimeMs) / 1000};
}

QCPRange THistoryMarks::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
  // The marks cross the whole plot whatever its values.
  foundRange = false;
  return {};
}

void THistoryMarks::draw(QCPPainter* painter) {
  QCPAxis* keyAxis = mKeyAxis.data();
  if (!keyAxis) return;
  const QRect area = keyAxis->axisRect()->rect();
  for (const THistoryEvent& event : events_) {
    const double x = keyAxis->coordToPixel(double(event.TimeMs) / 1000);
    // Events outside the axis rect are skipped rather than drawn clipped at its edge.
    if (x < area.left() || x > area.right()) continue;
    painter->setPen(MarkPen(event));
    painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
}

void THistoryMarks::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  painter->setPen(QPen(HistoryEventColor(QStringLiteral("raised")), 1));
  painter->drawLine(QPointF(rect.center().x(), rect.top()),
                    QPointF(rect.center().x(), rect.bottom()));
}

}  // namespace qv
