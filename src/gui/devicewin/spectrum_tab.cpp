/*
 * Builds a chart with one graph per device collector and registers each graph with a series sink
 * that is handed to the core, which then feeds the data. Each series also gets a colour swatch and
 * a check box. User edits go only to the core; the widgets are refreshed from the core's settings
 * copy by ApplyConfig and from its span text by ShowSpan. PaintColorSwatch stores the painted
 * colour in the button's "qvColor" property, and PickColor reads it back as the dialog's starting
 * colour.
 */
#include "gui/devicewin/spectrum_tab.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/charts/quantity_captions.h"
#include "gui/common/window_retire.h"
#include "paint/colors.h"

namespace qv {

// The captions and the series share one index, so there must be exactly one caption per series.
static_assert(kQuantityCaptions.size() == TSpectrumTab::kSeries);

void PaintColorSwatch(QToolButton& button, const QColor& color) {
  // Leaves 4 pixels on each side with at least 8 pixels per dimension; for example, a 22×18 button
  // gets a 14×10 picture.
  const QSize size(std::max(8, button.width() - 8), std::max(8, button.height() - 8));
  QPixmap pixmap(size);
  pixmap.fill(color);
  // The outline is drawn one pixel inside the picture's edges so it stays visible.
  QPainter(&pixmap).drawRect(0, 0, size.width() - 1, size.height() - 1);
  button.setIconSize(size);
  button.setIcon(QIcon(pixmap));
  // This property is the only record of the swatch's current colour.
  button.setProperty("qvColor", color);
}

TSpectrumTab::TSpectrumTab(TDeviceCore& core, QWidget* parent)
    : QWidget(parent), core_(core), chart_(new TChart(this)), sink_(*chart_) {
  setAccessibleName(Translate("FM Spectrum"));
  chart_->setAccessibleName(Translate("FM Spectrum"));
  chart_->axisRect()->setAutoMargins(QCP::msLeft | QCP::msBottom);
  chart_->axisRect()->setMargins(QMargins(0, 10, 5, 5));
  chart_->yAxis->setRange(-60, 130);
  auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
  ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
  // The x values are local times already.
  ticker->setDateTimeSpec(Qt::UTC);
  chart_->xAxis->setTicker(ticker);
  for (int key = 0; key < kSeries; ++key) {
    QCPGraph* graph = chart_->addGraph();
    graph->setAdaptiveSampling(true);
    graphs_[size_t(key)] = graph;
    // The key is the same index as graphs_, checks_ and swatches_, and the sink uses it to find
    // the graph.
    sink_.AddGraph(key, graph);
  }
  // sink_ refers to *chart_, which works because chart_ is declared and so initialised before
  // sink_.
  core_.SetSpectrumChart(&sink_);

  auto* boxes = new QGridLayout;
  boxes->setHorizontalSpacing(4);
  boxes->setVerticalSpacing(2);
  for (int key = 0; key < kSeries; ++key) {
    auto* swatch = new QToolButton(this);
    swatch->setFixedSize(22, 18);
    swatch->setAccessibleName(
        Translate("Colour of %1").arg(Translate(kQuantityCaptions[size_t(key)])));
    auto* check = new QCheckBox(Translate(kQuantityCaptions[size_t(key)]), this);
    swatches_[size_t(key)] = swatch;
    checks_[size_t(key)] = check;
    // Four rows. For example, key 5 goes to row 1, with its swatch in column 2 and its check box
    // in column 3.
    boxes->addWidget(swatch, key % 4, (key / 4) * 2);
    boxes->addWidget(check, key % 4, (key / 4) * 2 + 1);
    connect(swatch, &QToolButton::clicked, this, [this, key] { PickColor(key); });
    connect(check, &QCheckBox::clicked, this,
            [this, key](bool on) { core_.SetSeriesVisible(key, on); });
  }

  span_ = new QSlider(Qt::Horizontal, this);
  // The maximum is the collector's retention in whole minutes; for example, 3,600,000 ms gives 60.
  span_->setRange(1, core_.Collectors()[qtMpx].RetentionMs() / 60000);
  span_->setPageStep(1);
  span_->setTickPosition(QSlider::TicksBelow);
  span_->setValue(1);
  span_->setAccessibleName(Translate("Window Span"));
  spanText_ = new QLabel(this);
  // Connected after setValue(1), so building the tab does not set the core's span.
  connect(span_, &QSlider::valueChanged, this,
          [this](int minutes) { core_.SetWindowSpan(minutes); });
  auto* spanBox = new QVBoxLayout;
  auto* spanTitle = new QHBoxLayout;
  auto* spanCaption = new QLabel(Translate("Window Span"), this);
  spanCaption->setBuddy(span_);
  spanTitle->addWidget(spanCaption);
  spanTitle->addStretch(1);
  spanTitle->addWidget(spanText_);
  spanBox->addLayout(spanTitle);
  spanBox->addWidget(span_);
  spanBox->addStretch(1);

  auto* lower = new QHBoxLayout;
  lower->addLayout(boxes, 1);
  lower->addLayout(spanBox);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(chart_, 1);
  column->addLayout(lower);
  ShowSpan();
}

void TSpectrumTab::ShowSpan() { spanText_->setText(core_.WindowSpanText()); }

void TSpectrumTab::PickColor(int key) {
  QToolButton* swatch = swatches_[size_t(key)];
  QColorDialog dialog(swatch->property("qvColor").value<QColor>(), this);
  dialog.setWindowTitle(Translate(kQuantityCaptions[size_t(key)]));
  // A cancelled dialog leaves both the swatch and the core unchanged.
  if (RunModal(this, dialog) != QDialog::Accepted) return;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return;
  PaintColorSwatch(*swatch, chosen);
  core_.SetSeriesColor(key, FromQColor(chosen));
}

void TSpectrumTab::ApplyConfig() {
  const TConfigData& config = core_.WindowConfig();
  for (int key = 0; key < kSeries; ++key) {
    const TVisualItem& item = config.Visuals[size_t(key)];
    const QColor color = ToQColor(TColor(item.Color));
    // The line width is stored in the viLineWidth entry's Color field and is used with a minimum
    // of 1.
    graphs_[size_t(key)]->setPen(QPen(color, std::max(1, int(config.Visuals[viLineWidth].Color))));
    graphs_[size_t(key)]->setVisible(item.Visible);
    PaintColorSwatch(*swatches_[size_t(key)], color);
    checks_[size_t(key)]->setChecked(item.Visible);
  }
  chart_->ApplyVisuals(config.Visuals);
  // A queued replot merges with any other replot requested before the event loop runs.
  chart_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace qv
