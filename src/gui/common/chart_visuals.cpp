/*
 * Applies the settings' chart colours and line width to a QCustomPlot. Both main axes and their
 * grids take the axis and grid colours, every tagged item takes the cursor colour, and every graph
 * takes the line width. The tool tag is kept as a dynamic Qt property, so an untagged item reads
 * back 0 and is skipped. Pens are recoloured rather than replaced, so their width and style stay.
 */
#include "gui/common/chart_visuals.h"

#include "gui/widgets/qcustomplot_include.h"
#include "paint/colors.h"

namespace qv {
namespace {

constexpr char kToolTag[] = "qvToolTag";

// The pen arrives as a copy: only its colour changes before it goes to the setter.
void Recolour(QPen pen, const QColor& colour, const std::function<void(const QPen&)>& set) {
  pen.setColor(colour);
  set(pen);
}

void StyleAxis(QCPAxis* axis, const QColor& axisColour, const QColor& gridColour) {
  Recolour(axis->basePen(), axisColour, [axis](const QPen& p) { axis->setBasePen(p); });
  Recolour(axis->tickPen(), axisColour, [axis](const QPen& p) { axis->setTickPen(p); });
  Recolour(axis->subTickPen(), axisColour, [axis](const QPen& p) { axis->setSubTickPen(p); });
  axis->setTickLabelColor(axisColour);
  axis->setLabelColor(axisColour);
  Recolour(axis->grid()->pen(), gridColour, [axis](const QPen& p) { axis->grid()->setPen(p); });
}

}  // namespace

void SetToolTag(QCPAbstractItem* item, int tag) { item->setProperty(kToolTag, tag); }

int ToolTag(const QCPAbstractItem* item) { return item->property(kToolTag).toInt(); }

void ApplyChartVisuals(QCustomPlot& chart, const std::array<TVisualItem, kVisualCount>& visuals) {
  chart.setBackground(ToQColor(TColor(visuals[viBackground].Color)));
  const QColor axis = ToQColor(TColor(visuals[viAxis].Color));
  const QColor grid = ToQColor(TColor(visuals[viGrid].Color));
  StyleAxis(chart.xAxis, axis, grid);
  StyleAxis(chart.yAxis, axis, grid);
  const QColor cursor = ToQColor(TColor(visuals[viCursor].Color));
  for (int i = 0; i < chart.itemCount(); ++i) {
    QCPAbstractItem* item = chart.item(i);
    if (ToolTag(item) == 0) continue;
    if (auto* band = qobject_cast<QCPItemRect*>(item)) {
      QBrush brush = band->brush();
      // The band keeps its own alpha. A brush of alpha 60 recoloured to a red cursor becomes red
      // with alpha 60.
      QColor fill = cursor;
      fill.setAlpha(brush.color().alpha());
      brush.setColor(fill);
      // A band that had no fill gets a solid pattern so that the new colour shows at all.
      if (brush.style() == Qt::NoBrush) brush.setStyle(Qt::SolidPattern);
      band->setBrush(brush);
    } else if (auto* line = qobject_cast<QCPItemStraightLine*>(item)) {
      Recolour(line->pen(), cursor, [line](const QPen& p) { line->setPen(p); });
    } else if (auto* segment = qobject_cast<QCPItemLine*>(item)) {
      Recolour(segment->pen(), cursor, [segment](const QPen& p) { segment->setPen(p); });
    }
  }
  // The line width is stored in the LINE WIDTH entry's Color field.
  const int width = visuals[viLineWidth].Color;
  // Only graphs get the width, so other plottables such as coloured areas keep their pens.
  for (int i = 0; i < chart.graphCount(); ++i) {
    QPen pen = chart.graph(i)->pen();
    pen.setWidth(width);
    chart.graph(i)->setPen(pen);
  }
}

}  // namespace qv
