/*
 * Extends QCustomPlot with painted overlays, a monochrome view and a print colour scheme.
 * Monochrome and print mode each save the looks they replace, plottable pens and brushes or axis
 * pens and colours, and put them back when switched off. ApplyVisuals sets the colours and line
 * width that both modes start from.
 */
#include "gui/charts/chart.h"

#include "gui/widgets/chart_overlays.h"
#include "paint/colors.h"
#include "measure/gray_color.h"

namespace qv {

TChart::TChart(QWidget* parent) : QCustomPlot(parent) {
  // Owned by the chart's layer system.
  new TChartOverlay(this, [this](QPainter& painter, const QCustomPlot&) {
    Q_EMIT Drawing(&painter);
    for (const TOverlay& overlay : overlays_) {
      painter.save();
      overlay(painter);
      painter.restore();
    }
  });
  // One paint buffer for every layer: QCustomPlot buffers its own overlay layer separately for a
  // selection rectangle these charts never show, and each extra buffer is cleared and blended
  // over the whole chart at every redraw.
  if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
  setNoAntialiasingOnDrag(true);
  // Curves of thousands of points at 50 redraws a second: smoothing their edges costs more than
  // it shows. Texts stay smooth.
  setNotAntialiasedElements(QCP::aePlottables | QCP::aeFills | QCP::aeItems | QCP::aeGrid |
                            QCP::aeSubGrid | QCP::aeAxes | QCP::aeZeroLine);
  setFocusPolicy(Qt::StrongFocus);
}

void TChart::AddOverlay(TOverlay overlay) { overlays_.push_back(std::move(overlay)); }

void TChart::SetMonochrome(bool monochrome) {
  if (monochrome == monochrome_) return;
  // Switching on takes a snapshot of every plottable's pen and brush; switching off restores from
  // that snapshot.
  if (monochrome) {
    colorLooks_.clear();
    for (int i = 0; i < plottableCount(); ++i) {
      QCPAbstractPlottable* p = plottable(i);
      colorLooks_.push_back({p, p->pen(), p->brush()});
    }
  }
  // Set before the loop below, because Shown passes colours through unchanged unless monochrome_
  // is true.
  monochrome_ = monochrome;
  if (monochrome) {
    for (const TPlottableLook& look : colorLooks_) {
      QPen pen = look.Pen;
      pen.setColor(Shown(pen.color()));
      QBrush brush = look.Brush;
      brush.setColor(Shown(brush.color()));
      look.Plottable->setPen(pen);
      look.Plottable->setBrush(brush);
    }
    return;
  }
  for (const TPlottableLook& look : colorLooks_) {
    // Entries whose plottable pointer is null are skipped.
    if (!look.Plottable) continue;
    look.Plottable->setPen(look.Pen);
    look.Plottable->setBrush(look.Brush);
  }
  colorLooks_.clear();
}

void TChart::SetPrintColors(bool print) {
  const std::array<QCPAxis*, 2> axes{xAxis, yAxis};
  if (print == PrintColors()) return;
  if (!print) {
    for (size_t i = 0; i < axes.size(); ++i) {
      const TAxisLook& look = (*printSaved_)[i];
      axes[i]->setBasePen(look.Base);
      axes[i]->setTickPen(look.Tick);
      axes[i]->setSubTickPen(look.SubTick);
      axes[i]->grid()->setPen(look.Grid);
      axes[i]->setTickLabelColor(look.TickLabel);
      axes[i]->setLabelColor(look.Label);
    }
    // The background comes back from background_, the value ApplyVisuals set, not from a saved
    // copy.
    setBackground(background_);
    printSaved_.reset();
    return;
  }
  printSaved_.emplace();
  // Only the colour changes; each pen keeps its width and style.
  const auto black = [](QPen pen) {
    pen.setColor(Qt::black);
    return pen;
  };
  for (size_t i = 0; i < axes.size(); ++i) {
    QCPAxis* axis = axes[i];
    (*printSaved_)[i] = {axis->basePen(),     axis->tickPen(),        axis->subTickPen(),
                         axis->grid()->pen(), axis->tickLabelColor(), axis->labelColor()};
    axis->setBasePen(black(axis->basePen()));
    axis->setTickPen(black(axis->tickPen()));
    axis->setSubTickPen(black(axis->subTickPen()));
    QPen grid = axis->grid()->pen();
    grid.setColor(QColor(192, 192, 192));  // silver
    axis->grid()->setPen(grid);
    axis->setTickLabelColor(Qt::black);
    axis->setLabelColor(Qt::black);
  }
  setBackground(QBrush(Qt::white));
}

// Black in print colours, otherwise the configured cursor colour.
QColor TChart::FirstToolColor() const { return PrintColors() ? QColor(Qt::black) : cursorColor_; }

QColor TChart::Shown(const QColor& color) const {
  if (!monochrome_) return color;
  const TColor grey = GrayColor(FromQColor(color));
  QColor shown = ToQColor(grey);
  // The grey keeps the source alpha, so translucent fills stay translucent.
  shown.setAlpha(color.alpha());
  return shown;
}

QRect TChart::PlotArea() const { return qv::PlotArea(*this); }

void TChart::ApplyVisuals(const std::array<TVisualItem, kVisualCount>& visuals) {
  background_ = ToQColor(TColor(visuals[viBackground].Color));
  setBackground(background_);
  axisColor_ = ToQColor(TColor(visuals[viAxis].Color));
  gridColor_ = ToQColor(TColor(visuals[viGrid].Color));
  cursorColor_ = ToQColor(TColor(visuals[viCursor].Color));
  // The line width is stored in the Color field of the viLineWidth entry and raised to at least 1,
  // so a stored 0 gives 1. It reaches only the plottables that exist at this call.
  lineWidth_ = std::max(1, int(visuals[viLineWidth].Color));
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setBasePen(QPen(axisColor_));
    axis->setTickPen(QPen(axisColor_));
    axis->setSubTickPen(QPen(axisColor_));
    axis->setTickLabelColor(axisColor_);
    axis->setLabelColor(axisColor_);
    // Grid lines use dotted cosmetic pens of width 0.
    axis->grid()->setPen(QPen(gridColor_, 0, Qt::DotLine));
  }
  for (int i = 0; i < plottableCount(); ++i) {
    QPen pen = plottable(i)->pen();
    pen.setWidth(lineWidth_);
    plottable(i)->setPen(pen);
  }
}

}  // namespace qv
