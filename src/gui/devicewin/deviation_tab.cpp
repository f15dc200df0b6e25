/*
 * Builds the MPX deviation tab. The chart has three coloured areas that the core fills through a
 * series sink, plus an overlay that paints the cursor lines and read-out labels. Two radio buttons
 * switch the core between the total view and the positive/negative view. The core's deviation view
 * holds the state: ShowDeviation reads series visibility, x range, info text and mode from it, and
 * DrawReadouts paints the core's read-outs on every replot. Mouse events on the chart are filtered
 * here, so a cursor within kGrab pixels can be dragged; each move goes to the view's MoveCursor
 * and queues a replot.
 */
#include "gui/devicewin/deviation_tab.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/charts/label_ticker.h"

namespace qv {

namespace {

// Slot i of areas_ always shows series kKeys[i]. CursorNear tries the keys in this order, so where
// cursors overlap, the total cursor is picked first.
constexpr int kKeys[3] = {kDeviationTotalKey, kDeviationPosKey, kDeviationNegKey};
// With 4, a pointer at pixel 103 picks up a cursor drawn anywhere from pixel 99 to 107.
constexpr int kGrab = 4;  // pixels either side of a cursor that pick it up
const QColor kLabelFill(255, 255, 221);

}  // namespace

TDeviationTab::TDeviationTab(TDeviceCore& core, QWidget* parent)
    : QWidget(parent), core_(core), chart_(new TChart(this)), sink_(*chart_) {
  setAccessibleName(Translate("MPX Deviation"));
  chart_->setAccessibleName(Translate("MPX Deviation"));
  chart_->xAxis->setTicker(QSharedPointer<TLabelTicker>::create(
      [](double v) { return GroupedNumber(v) + QStringLiteral(" kHz"); }, 10));
  chart_->yAxis->setTicker(QSharedPointer<TLabelTicker>::create(
      [](double v) { return GroupedNumber(v) + QStringLiteral("%"); }));
  // These are only starting ranges; the ShowDeviation call at the end of the constructor replaces
  // the x range with the view's own.
  chart_->yAxis->setRange(0, 100);
  chart_->xAxis->setRange(0, 130);
  for (size_t i = 0; i < areas_.size(); ++i) {
    areas_[i] = new TColoredArea(chart_->xAxis, chart_->yAxis);
    // Area colours pass through the same chart_->Shown mapping that DrawReadouts uses for the
    // cursor pens, so fills and cursors follow one colour rule.
    areas_[i]->SetColorFilter([this](const QColor& c) { return chart_->Shown(c); });
    sink_.AddArea(kKeys[i], areas_[i]);
  }
  // From here on the core writes deviation series into sink_; the device window's destructor hands
  // the core null again.
  core_.SetDeviationChart(&sink_);
  chart_->AddOverlay([this](QPainter& painter) { DrawReadouts(painter); });
  chart_->installEventFilter(this);
  // Tracking sends MouseMove with no button held, which eventFilter needs to switch to the resize
  // pointer when hovering over a cursor.
  chart_->setMouseTracking(true);

  total_ = new QRadioButton(Translate("Total"), this);
  posNeg_ = new QRadioButton(Translate("Pos/Neg"), this);
  total_->setChecked(true);
  // Both buttons share this handler and read posNeg_ rather than the sender, so either click sends
  // the state the pair now shows.
  auto switchView = [this] {
    core_.SetDeviationMode(posNeg_->isChecked() ? TDeviationMode::PosNeg : TDeviationMode::Total);
  };
  connect(total_, &QRadioButton::clicked, this, switchView);
  connect(posNeg_, &QRadioButton::clicked, this, switchView);
  info_ = new QLabel(this);
  info_->setAccessibleName(Translate("Deviation information"));
  info_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* lower = new QHBoxLayout;
  lower->addWidget(total_);
  lower->addWidget(posNeg_);
  lower->addSpacing(12);
  lower->addWidget(info_, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(chart_, 1);
  column->addLayout(lower);
  // Shows whatever the core's view already holds, e.g. a session that ran before the tab existed.
  ShowDeviation();
}

void TDeviationTab::ApplyConfig() { chart_->ApplyVisuals(core_.WindowConfig().Visuals); }

void TDeviationTab::ShowDeviation() {
  TDeviationView& view = core_.Deviation();
  // Inactive series are hidden instead of removed, so their areas keep their place in the sink.
  for (size_t i = 0; i < areas_.size(); ++i) areas_[i]->setVisible(view.SeriesActive(kKeys[i]));
  const auto [lower, upper] = view.AxisRange();
  chart_->xAxis->setRange(lower, upper);
  info_->setText(view.InfoLine());
  const bool posNeg = view.Mode() == TDeviationMode::PosNeg;
  // The two buttons share a parent and are auto-exclusive, so checking one unchecks the other.
  // setChecked does not emit clicked, so switchView does not run again here.
  if (posNeg_->isChecked() != posNeg) (posNeg ? posNeg_ : total_)->setChecked(true);
}

void TDeviationTab::DrawReadouts(QPainter& painter) {
  const QRect plot = chart_->PlotArea();
  const bool mono = chart_->Monochrome();
  const TDeviationView& view = core_.Deviation();
  // Read-out labels near the plot edge may paint outside the axes, but never beyond the chart's
  // viewport.
  painter.setClipRect(chart_->viewport());
  if (view.Mode() == TDeviationMode::PosNeg) {
    // In Pos/Neg mode a 2-pixel black bar marks x = 0, the line the two sides mirror about; with
    // zero at pixel 300 it covers pixels 299 and 300.
    const int zero = int(chart_->xAxis->coordToPixel(0));
    painter.fillRect(QRect(zero - 1, plot.top(), 2, plot.height()), Qt::black);
  }
  for (const TDeviationReadout& r : core_.DeviationReadouts()) {
    const int x = int(chart_->xAxis->coordToPixel(r.X));
    const int y = int(chart_->yAxis->coordToPixel(r.Y));
    // The cursor of the "Total" view is the chart's first tool.
    const QColor cursor =
        r.Key == kDeviationTotalKey ? chart_->FirstToolColor() : chart_->CursorColor();
    painter.setPen(QPen(chart_->Shown(cursor), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(x, plot.top(), x, plot.bottom());
    // A read-out flagged LineToZero stops its dashed level line at the zero bar instead of running
    // to the plot's right edge.
    const int right = r.LineToZero ? int(chart_->xAxis->coordToPixel(0)) : plot.right();
    painter.setPen(QPen(mono ? QColor(Qt::black) : QColor(Qt::red), 1, Qt::DashLine));
    painter.drawLine(plot.left(), y, right, y);

    const QFontMetrics metrics(painter.font());
    const QSize size(metrics.horizontalAdvance(r.Text), metrics.height());
    // Labels sit 10 px inside the left or right plot edge, centred vertically on the level line y.
    const int left = r.LabelAtRight ? plot.right() - 10 - size.width() : plot.left() + 10;
    const QRect text(QPoint(left, y - size.height() / 2), size);
    // Two fills make a 1-pixel frame: a 50 x 14 text gets a 58 x 22 border rectangle, then a 56 x
    // 20 background inside it.
    painter.fillRect(text.adjusted(-4, -4, 4, 4), mono ? QColor(Qt::black) : QColor(Qt::red));
    painter.fillRect(text.adjusted(-3, -3, 3, 3), mono ? QColor(Qt::white) : kLabelFill);
    painter.setPen(Qt::black);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, r.Text);
  }
}

// Returns the first active key, in kKeys order, whose cursor is within kGrab pixels of pos. Series
// whose view gives no cursor position are skipped.
std::optional<int> TDeviationTab::CursorNear(const QPoint& pos) const {
  const TDeviationView& view = core_.Deviation();
  for (const int key : kKeys) {
    if (!view.SeriesActive(key)) continue;
    const std::optional<double> x = view.CursorX(key);
    if (x && std::abs(chart_->xAxis->coordToPixel(*x) - pos.x()) <= kGrab) return key;
  }
  return std::nullopt;
}

bool TDeviationTab::eventFilter(QObject* watched, QEvent* event) {
  // Only the chart's pointer events are handled here; everything else takes the base path.
  if (watched != chart_ || !event->isPointerEvent()) return QWidget::eventFilter(watched, event);
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A left press on a cursor starts a drag and is swallowed so the chart does not also act on
      // it. A press away from any cursor leaves dragged_ empty and reaches the chart.
      if (mouse->button() == Qt::LeftButton) dragged_ = CursorNear(mouse->pos());
      return dragged_.has_value();
    case QEvent::MouseMove:
      if (dragged_) {
        // The pointer's pixel x is turned into a data x; the view decides where the cursor
        // actually lands. The queued replot merges bursts of moves into one redraw.
        core_.Deviation().MoveCursor(*dragged_, chart_->xAxis->pixelToCoord(mouse->pos().x()));
        chart_->replot(QCustomPlot::rpQueuedReplot);
        return true;
      }
      // Without a drag, hovering only changes the pointer shape, and the event still reaches the
      // chart.
      chart_->setCursor(CursorNear(mouse->pos()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
      return false;
    case QEvent::MouseButtonRelease:
      if (dragged_) {
        // Only a release that ends a drag is swallowed.
        dragged_.reset();
        return true;
      }
      return false;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace qv
