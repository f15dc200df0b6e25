/*
 * Draws the band analyzer's state and turns mouse input into analyzer calls. The constructor
 * registers the chart as the analyzer's view and the destructor unregisters it; between the two,
 * the analyzer pushes curve points, axis ranges, scroll bar settings and cursor positions through
 * the IBandView methods. Everything beyond the curve is painted by an overlay callback that asks
 * the analyzer for a fresh TBandOverlay on each paint, and the balloon rectangles drawn there are
 * kept for the mouse code. Drags call the analyzer, which answers through the view methods, and a
 * timer replots while the widget is visible.
 */
#include "gui/devicewin/band_chart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/charts/label_ticker.h"
#include "gui/widgets/chart_overlays.h"
#include "paint/colors.h"

namespace qv {

namespace {

constexpr int kGrab = 4;            // pixels either side of a cursor that pick it up
constexpr int kBalloonLift = 24;    // a balloon's default distance above its point, pixels
constexpr int kBalloonPadding = 6;  // text to frame, pixels

}  // namespace

TBandChart::TBandChart(TBandAnalyzer& analyzer, QWidget* parent)
    : QWidget(parent), analyzer_(analyzer), chart_(new TChart(this)) {
  chart_->setAccessibleName(Translate("Band Analyzer"));
  chart_->axisRect()->setAutoMargins(QCP::msLeft | QCP::msBottom);
  chart_->axisRect()->setMargins(
      QMargins(kBandMarginLeft, kBandMarginTop, kBandMarginRight, kBandMarginBottom));
  // Tick labels come from the analyzer for each axis value, so the chart shows whatever text the
  // analyzer formats.
  chart_->xAxis->setTicker(QSharedPointer<TLabelTicker>::create(
      [this](double v) { return analyzer_.AxisLabel(TBandAxis::baBottom, v); }));
  chart_->yAxis->setTicker(QSharedPointer<TLabelTicker>::create(
      [this](double v) { return analyzer_.AxisLabel(TBandAxis::baLeft, v); }));
  curve_ = chart_->addGraph();
  chart_->AddOverlay([this](QPainter& painter) { DrawOverlay(painter); });
  chart_->installEventFilter(this);
  chart_->setMouseTracking(true);
  // The pixel padding of the bottom axis depends on the plot width, so the range is recomputed
  // after every layout, such as a resize.
  connect(chart_, &QCustomPlot::afterLayout, this, [this] { SetBottomRange(); });

  scroll_ = new QScrollBar(Qt::Horizontal, this);
  scroll_->setVisible(false);
  scroll_->setAccessibleName(Translate("Band scroll"));
  // The guard drops value changes caused by ScrollBarChanged itself, so only the user's scrolling
  // reaches ScrollTo.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!updatingScroll_) analyzer_.ScrollTo(value);
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(chart_, 1);
  column->addWidget(scroll_);

  repaint_.setInterval(kBandRepaintMs);
  // Queued replots are merged into one, and a hidden chart is not replotted at all.
  connect(&repaint_, &QTimer::timeout, this, [this] {
    if (isVisible()) chart_->replot(QCustomPlot::rpQueuedReplot);
  });
  repaint_.start();
  analyzer_.SetView(this);
}

TBandChart::~TBandChart() { analyzer_.SetView(nullptr); }

void TBandChart::ApplyColors(const std::array<TVisualItem, kVisualCount>& visuals) {
  chart_->ApplyVisuals(visuals);
  const TBandColors& c = analyzer_.Colors();
  QColor fill = ToQColor(c.BandFill);
  // A hidden fill keeps its colour but gets zero alpha, so the brush paints nothing.
  if (!c.BandFillVisible) fill.setAlpha(0);
  curve_->setBrush(chart_->Shown(fill));
  curve_->setPen(c.BandBorderVisible
                     ? QPen(chart_->Shown(ToQColor(c.BandBorder)), chart_->LineWidth())
                     : QPen(Qt::NoPen));
  chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TBandChart::CurveReplaced(std::span<const TCurvePoint> curve) {
  QVector<double> xs, ys;
  xs.reserve(qsizetype(curve.size()));
  ys.reserve(qsizetype(curve.size()));
  for (const TCurvePoint& p : curve) {
    xs.push_back(p.X);
    ys.push_back(p.Y);
  }
  // The third argument tells QCustomPlot the keys are already sorted, so the points must come in
  // ascending X. No replot is asked for here; the repaint timer or RepaintRequested shows the new
  // curve.
  curve_->setData(xs, ys, true);
}

void TBandChart::CurveAppended(const TCurvePoint& point) {
  curve_->addData(point.X, point.Y);
  chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TBandChart::AxesChanged(const TAxisRange& bottom, const TAxisRange& left) {
  // bottom_ keeps the analyzer's exact range; SetBottomRange only widens what the axis shows.
  bottom_ = bottom;
  chart_->yAxis->setRange(left.Min, left.Max);
  SetBottomRange();
}

// The bottom axis keeps kBandAxisOffset pixels free at both ends of the plot.
void TBandChart::SetBottomRange() {
  const int width = chart_->axisRect()->width();
  const double span = bottom_.Width();
  // With no room for the padding, or an empty or reversed range, the range is shown unpadded; this
  // also avoids dividing by zero or by a negative width.
  if (width <= 2 * kBandAxisOffset || span <= 0) {
    chart_->xAxis->setRange(bottom_.Min, bottom_.Max);
    return;
  }
  // Worked: 87000..108000 (span 21000) on a 400-pixel plot with an offset of 10 pixels gives 21000
  // / 380 ≈ 55.3 per pixel, so the axis runs from about 86447 to 108553 and the range ends land 10
  // pixels inside each edge.
  const double perPixel = span / double(width - 2 * kBandAxisOffset);
  chart_->xAxis->setRange(bottom_.Min - kBandAxisOffset * perPixel,
                          bottom_.Max + kBandAxisOffset * perPixel);
}

void TBandChart::ScrollBarChanged(const TBandScrollBar& bar) {
  // setRange and setValue below can both emit valueChanged; the flag stops those signals from
  // reaching the analyzer.
  updatingScroll_ = true;
  scroll_->setVisible(bar.Visible);
  scroll_->setRange(bar.Min, bar.Max);
  scroll_->setPageStep(TBandScrollBar::kLargeStep);
  scroll_->setSingleStep(TBandScrollBar::kSmallStep);
  scroll_->setValue(bar.Position);
  updatingScroll_ = false;
}

// marker_ and ref_ are kept only for HitTest; the drawn cursors come from the overlay.
void TBandChart::MarkerMoved(double frequency) { marker_ = frequency; }

void TBandChart::RefLevelMoved(double level) { ref_ = level; }

void TBandChart::RepaintRequested() { chart_->replot(QCustomPlot::rpQueuedReplot); }

void TBandChart::DrawOverlay(QPainter& painter) {
  // AfterDraw is asked on every paint with the current time, so its texts and balloons are as
  // fresh as the paint.
  const TBandOverlay overlay = analyzer_.AfterDraw(QDateTime::currentDateTime());
  const QRect plot = chart_->PlotArea();
  const bool mono = chart_->Monochrome();
  const QColor refColor = chart_->Shown(chart_->CursorColor());
  // The marker is the chart's first tool.
  const QColor markerColor = chart_->Shown(chart_->FirstToolColor());

  // The two cursors, as the chart's tools draw them.
  const int markerX = int(chart_->xAxis->coordToPixel(overlay.MarkerFrequency));
  const int refY = int(chart_->yAxis->coordToPixel(overlay.RefLevel));
  painter.setPen(QPen(markerColor, kBandCursorPenWidth));
  painter.drawLine(markerX, plot.top(), markerX, plot.bottom());
  painter.setPen(QPen(refColor, kBandCursorPenWidth));
  painter.drawLine(plot.left(), refY, plot.right(), refY);

  const TChartCursor ref{overlay.RefLevel, refColor};
  const TChartCursor marker{overlay.MarkerFrequency, markerColor};
  DrawCursorLabel(painter, chart_, overlay.RefLabel, &ref, false, false, mono);
  DrawCursorLabel(painter, chart_, overlay.MarkerLabel, &marker, true, true, mono);
  if (overlay.MarkerLevelLabel) {
    DrawMarkerLabel(painter, chart_, &marker, *overlay.MarkerLevelLabel, true, overlay.MarkerLevel,
                    mono);
  }
  painter.setPen(chart_->GridColor());
  painter.drawText(QPoint(2, 2 + painter.fontMetrics().ascent()), overlay.InfoLine);
  // A dashed line from the plot's left edge to the chart's right edge marks the marker's level; in
  // monochrome it is black.
  const int levelY = int(chart_->yAxis->coordToPixel(overlay.MarkerLevel));
  painter.setPen(QPen(mono ? QColor(Qt::black) : markerColor, 1, Qt::DashLine));
  painter.drawLine(plot.left(), levelY, chart_->width(), levelY);
  // The optional date text is right-aligned 5 pixels from the chart's right edge, on the same top
  // line as the info text.
  if (overlay.DateTime) {
    const int w = painter.fontMetrics().horizontalAdvance(*overlay.DateTime);
    painter.setPen(chart_->GridColor());
    painter.drawText(QPoint(chart_->width() - w - 5, 2 + painter.fontMetrics().ascent()),
                     *overlay.DateTime);
  }
  DrawBalloons(painter, overlay);
}

void TBandChart::DrawBalloons(QPainter& painter, const TBandOverlay& overlay) {
  // Rebuilt on every paint, so hit-testing matches what is on screen.
  balloonRects_.clear();
  const QRect plot = chart_->PlotArea();
  painter.save();
  painter.setClipRect(plot);
  const QFontMetrics metrics(painter.font());
  for (const TBandBalloon& b : overlay.Balloons) {
    const QPoint point(int(chart_->xAxis->coordToPixel(b.Point.X)),
                       int(chart_->yAxis->coordToPixel(b.Point.Y)));
    int width = 0;
    for (const QString& line : b.Lines) width = std::max(width, metrics.horizontalAdvance(line));
    width += 2 * kBalloonPadding;
    // Worked: two lines with a line height of 15 give a height of 32, and the width is the longest
    // line plus 6 on each side.
    const int height = int(b.Lines.size()) * metrics.height() + 2;
    // Undragged, the offset is -24 - 32 = -56. Because it is negative, the arrow ends at point.y -
    // 24 and the rect spans point.y - 56 to point.y - 24, so the balloon floats 24 pixels above
    // its point. A dragged offset of +30 puts the arrow's end and the rect's top 30 pixels below
    // the point.
    const int offset = b.DraggedOffset.value_or(-kBalloonLift - height);
    // The arrow runs straight up or down from the point; the balloon is centred on its end.
    const QPoint end(point.x(), point.y() + offset + (offset < 0 ? height : 0));
    const QRect rect(end.x() - width / 2, offset < 0 ? end.y() - height : end.y(), width, height);
    const QColor border = chart_->Shown(ToQColor(b.Border));
    painter.setPen(border);
    painter.drawLine(point, end);
    painter.fillRect(rect, chart_->Shown(ToQColor(b.Fill)));
    // The frame is one pixel smaller so its right and bottom lines fall inside the filled rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(chart_->Shown(ToQColor(b.Text)));
    for (int i = 0; i < b.Lines.size(); ++i) {
      painter.drawText(
          QRect(rect.left(), rect.top() + 1 + i * metrics.height(), rect.width(), metrics.height()),
          Qt::AlignCenter, b.Lines[i]);
    }
    // Stored under the balloon's index, the key that SetBalloonOffset takes.
    balloonRects_.emplace_back(b.Index, rect);
  }
  painter.restore();
}

// Decides what a press at pos would grab, in priority order: a balloon, then the marker, then the
// reference level, then panning anywhere near the plot. balloon is written only when a balloon is
// hit.
TBandChart::TDrag TBandChart::HitTest(const QPoint& pos, int* balloon) const {
  // Walks backwards so that, where balloons overlap, the one drawn last (on top) wins.
  for (auto it = balloonRects_.rbegin(); it != balloonRects_.rend(); ++it) {
    if (it->second.contains(pos)) {
      *balloon = it->first;
      return TDrag::Balloon;
    }
  }
  const QRect plot = chart_->PlotArea();
  if (!plot.adjusted(-kGrab, -kGrab, kGrab, kGrab).contains(pos)) return TDrag::None;
  // The marker is tested first, so a press where the two cursors cross takes the marker.
  if (std::abs(chart_->xAxis->coordToPixel(marker_) - pos.x()) <= kGrab) return TDrag::Marker;
  if (std::abs(chart_->yAxis->coordToPixel(ref_) - pos.y()) <= kGrab) return TDrag::Ref;
  return TDrag::Pan;
}

bool TBandChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched != chart_) return QWidget::eventFilter(watched, event);
  auto* mouse = event->isPointerEvent() ? dynamic_cast<QMouseEvent*>(event) : nullptr;
  if (!mouse) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // Only left presses start a drag; other buttons pass through unconsumed.
      if (mouse->button() != Qt::LeftButton) return false;
      drag_ = HitTest(mouse->pos(), &dragBalloon_);
      dragStart_ = mouse->pos();
      panStart_ = analyzer_.ShownRange();
      // The press point and the range shown at that moment are kept, so panning is measured from
      // the press and not from the last move; any press in the grab area is consumed.
      return drag_ != TDrag::None;
    }
    case QEvent::MouseMove: {
      const QPoint pos = mouse->pos();
      switch (drag_) {
        case TDrag::Marker:
          analyzer_.MoveMarker(chart_->xAxis->pixelToCoord(pos.x()));
          break;
        case TDrag::Ref:
          // The level stays within 0 and LevelMax however far the cursor goes.
          analyzer_.SetRefLevel(
              std::clamp(chart_->yAxis->pixelToCoord(pos.y()), 0.0, double(analyzer_.LevelMax())));
          break;
        case TDrag::Balloon: {
          const auto it =
              std::find_if(analyzer_.Balloons().begin(), analyzer_.Balloons().end(),
                           [this](const TBandBalloon& b) { return b.Index == dragBalloon_; });
          if (it != analyzer_.Balloons().end()) {
            // The stored offset is the cursor's distance from the point's pixel, which by
            // DrawBalloons' arithmetic puts the balloon's top edge at the cursor, above or below
            // the point.
            const int pointY = int(chart_->yAxis->coordToPixel(it->Point.Y));
            analyzer_.SetBalloonOffset(dragBalloon_, pos.y() - pointY);
          }
          break;
        }
        case TDrag::Pan: {
          // dx is the start coordinate minus the current one, so dragging right gives a negative
          // dx, shifts the range to lower values and makes the curve follow the cursor.
          const double dx =
              chart_->xAxis->pixelToCoord(dragStart_.x()) - chart_->xAxis->pixelToCoord(pos.x());
          analyzer_.PanChart({panStart_.Min + dx, panStart_.Max + dx});
          break;
        }
        case TDrag::None: {
          // Without a drag, a move only sets the hover cursor shape and is passed on, with no
          // replot.
          int balloon = -1;
          const TDrag hover = HitTest(pos, &balloon);
          chart_->setCursor(hover == TDrag::Marker    ? Qt::SizeHorCursor
                            : hover == TDrag::Ref     ? Qt::SizeVerCursor
                            : hover == TDrag::Balloon ? Qt::SizeAllCursor
                                                      : Qt::ArrowCursor);
          return false;
        }
      }
      chart_->replot(QCustomPlot::rpQueuedReplot);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (drag_ == TDrag::None) return false;
      drag_ = TDrag::None;
      return true;
    case QEvent::MouseButtonDblClick:
      if (mouse->button() == Qt::LeftButton &&
          analyzer_.SelectPeakAt(std::trunc(chart_->xAxis->pixelToCoord(mouse->pos().x())))) {
        chart_->replot(QCustomPlot::rpQueuedReplot);
      }
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace qv
