/*
 * A top-level window that charts one quantity of one site frequency over a time range and lists
 * the range's alarm events beneath. Every way of choosing a range ends in SetRange, which clamps
 * the span and updates the axis and the fields; these ways are the span buttons, the date fields,
 * keys on the chart, and drag or wheel on the time axis. Reload then asks the THistoryLoader for a
 * chart of fromMs_ to toMs_ at the axis width. The loader's answers return through ShowChart,
 * ShowFrequencies and ShowExported, which fill the plot, marks, event list and status line. Drags
 * and wheel turns are read once the settle timer runs out; buttons and keys are read at once.
 */
#include "gui/history/history_form.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "client/translation.h"
#include "gui/charts/quantity_captions.h"
#include "gui/common/window_retire.h"
#include "gui/history/history_texts.h"

namespace qv {
namespace {

constexpr int64_t kHourMs = 3600'000;
// A month is taken as 30 days.
constexpr std::array<int64_t, THistoryForm::spCount> kSpanMs = {
    kHourMs, 24 * kHourMs, 7 * 24 * kHourMs, 30 * 24 * kHourMs};
constexpr std::array<const char*, THistoryForm::spCount> kSpanCaptions = {
    TranslatableText("Last Hour"), TranslatableText("Last Day"), TranslatableText("Last Week"),
    TranslatableText("Last Month")};
// The shortest range the chart zooms to (a few 10 s rows) and the longest (twice the 15-minute
// rows' default retention).
constexpr int64_t kMinSpanMs = 60'000;
// 20 × 366 days: 632,448,000,000 ms.
constexpr int64_t kMaxSpanMs = 20 * 366 * 24 * kHourMs;
// A zoom or pan is read once the mouse has rested this long.
constexpr int kSettleMs = 150;
constexpr int kRfQuantity = 7;

// 98500 kHz gives "98.50 MHz".
QString MHz(int kHz) { return QString::number(kHz / 1000.0, 'f', 2) + QStringLiteral(" MHz"); }

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QDateTimeEdit* DateTimeEdit(QWidget* parent, const QString& name) {
  auto* edit = new QDateTimeEdit(parent);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  edit->setCalendarPopup(true);
  edit->setAccessibleName(name);
  return edit;
}

}  // namespace

THistoryForm::THistoryForm(const QString& historyFile, int siteId, const QString& siteName,
                           int frequencyKHz, QWidget* parent)
    : QWidget(parent, Qt::Window),
      file_(historyFile),
      siteName_(siteName),
      key_(siteId, frequencyKHz),
      loader_(historyFile) {
  BuildControls();
  BuildChart();
  LayOut();
  UpdateTitle();
  resize(900, 640);
  // Single-shot: each axis move restarts the wait, so a burst of moves ends in one Reload.
  rangeSettle_.setSingleShot(true);
  rangeSettle_.setInterval(kSettleMs);
  connect(&rangeSettle_, &QTimer::timeout, this, &THistoryForm::Reload);
  connect(&loader_, &THistoryLoader::chartLoaded, this, &THistoryForm::ShowChart);
  connect(&loader_, &THistoryLoader::frequenciesLoaded, this, &THistoryForm::ShowFrequencies);
  connect(&loader_, &THistoryLoader::exported, this, &THistoryForm::ShowExported);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // Without a frequency, the window first asks for the site's recorded frequencies;
  // ShowFrequencies then picks one and reads its chart.
  if (frequencyKHz == 0) loader_.LoadFrequencies(siteId);
}

// Joins the reading thread before the window's members are destroyed.
THistoryForm::~THistoryForm() { loader_.Stop(); }

void THistoryForm::BuildControls() {
  for (int s = 0; s < spCount; ++s) {
    auto* button = new QPushButton(Translate(kSpanCaptions[size_t(s)]), this);
    button->setAccessibleName(Translate(kSpanCaptions[size_t(s)]));
    connect(button, &QPushButton::clicked, this, [this, s] { ShowLast(TSpan(s)); });
    spans_[size_t(s)] = button;
  }
  fromEdit_ = DateTimeEdit(this, Translate("From"));
  toEdit_ = DateTimeEdit(this, Translate("To"));
  showRange_ = new QPushButton(Translate("Show Range"), this);
  showRange_->setAccessibleName(Translate("Show Range"));
  connect(showRange_, &QPushButton::clicked, this, [this] {
    ShowRange(fromEdit_->dateTime().toMSecsSinceEpoch(), toEdit_->dateTime().toMSecsSinceEpoch());
  });
  quantity_ = new QComboBox(this);
  for (const char* caption : kQuantityCaptions) quantity_->addItem(Translate(caption));
  // activated fires only on a user's choice, so setting the start index here reads nothing.
  quantity_->setCurrentIndex(kRfQuantity);
  quantity_->setAccessibleName(Translate("Quantity"));
  connect(quantity_, &QComboBox::activated, this, [this] { Reload(); });
  frequency_ = new QComboBox(this);
  frequency_->setAccessibleName(Translate("Frequency"));
  // The item data is the frequency in kHz, stored by ShowFrequencies.
  connect(frequency_, &QComboBox::activated, this, [this](int index) {
    key_.second = frequency_->itemData(index).toInt();
    UpdateTitle();
    Reload();
  });
  export_ = new QPushButton(Translate("Export CSV..."), this);
  export_->setAccessibleName(Translate("Export CSV"));
  // Enabled only once a chart with points is shown.
  export_->setEnabled(false);
  connect(export_, &QPushButton::clicked, this, &THistoryForm::AskForCsvFile);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  events_ = new THistoryEventModel(this);
  eventList_ = new QTreeView(this);
  eventList_->setModel(events_);
  eventList_->setRootIsDecorated(false);
  eventList_->setUniformRowHeights(true);
  eventList_->setAccessibleName(Translate("Alarm Events"));
  eventList_->header()->setStretchLastSection(false);
  eventList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void THistoryForm::BuildChart() {
  chart_ = new TChart(this);
  chart_->setAccessibleName(Translate("History Chart"));
  // Drag and wheel act on the time axis only, and each change reaches AxisMoved.
  chart_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  chart_->axisRect()->setRangeDrag(Qt::Horizontal);
  chart_->axisRect()->setRangeZoom(Qt::Horizontal);
  chart_->setMinimumHeight(220);
  plot_ = std::make_unique<THistoryPlot>(chart_->xAxis, chart_->yAxis, QColor(0, 70, 200),
                                         Translate("Mean"));
  // The min graph is left out of the legend, and the max graph is captioned for the whole
  // min-to-max range.
  plot_->Min()->removeFromLegend();
  plot_->Max()->setName(Translate("Minimum to maximum"));
  marks_ = new THistoryMarks(chart_->xAxis, chart_->yAxis);
  marks_->setName(Translate("Alarm Events"));
  marks_->SetColorFilter([chart = chart_](const QColor& color) { return chart->Shown(color); });
  chart_->legend->setVisible(true);
  chart_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
  connect(chart_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          &THistoryForm::AxisMoved);
  // Key presses on the chart reach eventFilter, which turns arrows and +/- into range moves.
  chart_->installEventFilter(this);
}

void THistoryForm::LayOut() {
  auto* ranges = new QHBoxLayout;
  for (QPushButton* button : spans_) ranges->addWidget(button);
  ranges->addSpacing(12);
  auto* fromLabel = new QLabel(Translate("From"), this);
  fromLabel->setBuddy(fromEdit_);
  auto* toLabel = new QLabel(Translate("To"), this);
  toLabel->setBuddy(toEdit_);
  for (QWidget* w : {static_cast<QWidget*>(fromLabel), static_cast<QWidget*>(fromEdit_),
                     static_cast<QWidget*>(toLabel), static_cast<QWidget*>(toEdit_),
                     static_cast<QWidget*>(showRange_)}) {
    ranges->addWidget(w);
  }
  ranges->addStretch(1);
  auto* choices = new QHBoxLayout;
  auto* quantityLabel = new QLabel(Translate("Quantity"), this);
  quantityLabel->setBuddy(quantity_);
  auto* frequencyLabel = new QLabel(Translate("Frequency"), this);
  frequencyLabel->setBuddy(frequency_);
  // The frequency choice shows only in a window opened without a frequency, and it stays shown
  // after one is picked.
  frequencyLabel->setVisible(key_.second == 0);
  frequency_->setVisible(key_.second == 0);
  for (QWidget* w : {static_cast<QWidget*>(quantityLabel), static_cast<QWidget*>(quantity_),
                     static_cast<QWidget*>(frequencyLabel), static_cast<QWidget*>(frequency_)}) {
    choices->addWidget(w);
  }
  choices->addStretch(1);
  choices->addWidget(export_);
  auto* eventsLabel = new QLabel(Translate("Alarm Events"), this);
  eventsLabel->setBuddy(eventList_);
  auto* column = new QVBoxLayout(this);
  column->addLayout(ranges);
  column->addLayout(choices);
  column->addWidget(chart_, 3);
  column->addWidget(status_);
  column->addWidget(eventsLabel);
  column->addWidget(eventList_, 1);
  const std::vector<QWidget*> order = {spans_[0],  spans_[1], spans_[2],  spans_[3],
                                       fromEdit_,  toEdit_,   showRange_, quantity_,
                                       frequency_, export_,   chart_,     eventList_};
  // Chains the tab order through the controls in the listed order.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void THistoryForm::UpdateTitle() {
  QString title = Translate("History") + QStringLiteral(" - ") + siteName_;
  if (key_.second != 0) title += QStringLiteral(", ") + MHz(key_.second);
  setWindowTitle(title);
}

void THistoryForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show loads the last day; a later show keeps the range already chosen.
  if (shownOnce_) return;
  shownOnce_ = true;
  ShowLast(spDay);
}

void THistoryForm::closeEvent(QCloseEvent* event) {
  // The settle timer stops first, because its Reload would send a request and start the thread
  // again after Stop.
  rangeSettle_.stop();
  loader_.Stop();
  QWidget::closeEvent(event);
}

void THistoryForm::ShowLast(TSpan span) {
  const int64_t now = NowMs();
  ShowRange(now - kSpanMs[size_t(span)], now);
}

void THistoryForm::ShowRange(int64_t fromMs, int64_t toMs) {
  SetRange(fromMs, toMs);
  // Cancels a wait left by an earlier drag, since this range is read at once.
  rangeSettle_.stop();
  Reload();
}

void THistoryForm::SetRange(int64_t fromMs, int64_t toMs) {
  // A span beyond the limits keeps its middle.
  const int64_t span = std::clamp(toMs - fromMs, kMinSpanMs, kMaxSpanMs);
  fromMs_ = fromMs + (toMs - fromMs - span) / 2;
  toMs_ = fromMs_ + span;
  // Setting the axis emits rangeChanged. The flag makes AxisMoved ignore that signal, so the
  // window's own range does not loop back into SetRange or start the settle timer.
  settingRange_ = true;
  SetHistoryTimeRange(chart_->xAxis, fromMs_, toMs_);
  settingRange_ = false;
  ShowRangeInEdits();
  chart_->replot(QCustomPlot::rpQueuedReplot);
}

void THistoryForm::AxisMoved(const QCPRange& range) {
  if (settingRange_) return;
  // Seconds as ms, within a span of time that cannot overflow.
  const auto ms = [](double seconds) { return int64_t(std::clamp(seconds, -1e13, 1e13) * 1000); };
  SetRange(ms(range.lower), ms(range.upper));
  // Not read yet: the timer's timeout calls Reload once the user has paused for kSettleMs.
  rangeSettle_.start();
}

void THistoryForm::ShowRangeInEdits() {
  // The edits' signals are blocked while they are set.
  const QSignalBlocker blockFrom(fromEdit_), blockTo(toEdit_);
  fromEdit_->setDateTime(QDateTime::fromMSecsSinceEpoch(fromMs_));
  toEdit_->setDateTime(QDateTime::fromMSecsSinceEpoch(toMs_));
}

void THistoryForm::Reload() {
  // Nothing is read before a frequency is chosen, or before any range was set (both bounds still
  // 0); SetRange always leaves toMs_ at least 60000 above fromMs_.
  if (key_.second == 0 || toMs_ <= fromMs_) return;
  // The axis rect can be 0 wide before layout, so the request asks for 1 to kMaxHistoryChartWidth
  // columns.
  const int width = std::clamp(chart_->axisRect()->width(), 1, kMaxHistoryChartWidth);
  loader_.LoadChart(key_, quantity_->currentIndex(), fromMs_, toMs_, width);
  ShowStatus(Translate("Reading the history..."), false);
}

void THistoryForm::ShowChart(const THistoryReply& reply) {
  // A failure goes to the status line, and chartShown is still emitted.
  if (!reply.Result.Ok()) {
    ShowFailure(reply.Result);
    Q_EMIT chartShown();
    return;
  }
  const THistoryRequest& r = reply.Request;
  resolution_ = reply.Chart.Resolution;
  // The gap comes from the range, width and resolution this chart was read for, which can differ
  // from the window's current ones while a drag waits to settle.
  plot_->SetPoints(reply.Chart.Points, HistoryGapMs(r.ToMs - r.FromMs, r.WidthPx, resolution_));
  marks_->SetEvents(reply.Events);
  events_->SetEvents(reply.Events);
  // The axis is labelled with the quantity the chart was read for.
  chart_->yAxis->setLabel(quantity_->itemText(r.Quantity));
  FitHistoryValueAxis(chart_->yAxis, reply.Chart.Points);
  chart_->replot(QCustomPlot::rpQueuedReplot);
  ShowStatus(reply.Chart.Points.empty() ? Translate("No measurements were recorded in this range.")
                                        : Translate("Resolution %1, points: %2, alarm events: %3")
                                              .arg(HistoryResolutionCaption(resolution_))
                                              .arg(reply.Chart.Points.size())
                                              .arg(reply.Events.size()),
             false);
  export_->setEnabled(!reply.Chart.Points.empty());
  Q_EMIT chartShown();
}

void THistoryForm::ShowFailure(const THistoryResult& result) {
  // Clears what the previous chart showed, so nothing stays drawn beside the failure.
  plot_->SetPoints({}, 1);
  marks_->SetEvents({});
  events_->SetEvents({});
  chart_->replot(QCustomPlot::rpQueuedReplot);
  export_->setEnabled(false);
  ShowStatus(HistoryFailureText(result, file_), true);
}

void THistoryForm::ShowFrequencies(const THistoryReply& reply) {
  if (!reply.Result.Ok()) {
    ShowFailure(reply.Result);
    Q_EMIT chartShown();
    return;
  }
  // Each item shows MHz and keeps kHz as its data; the first frequency is then chosen and read.
  frequency_->clear();
  for (int kHz : reply.FrequenciesKHz) frequency_->addItem(MHz(kHz), kHz);
  // With no frequencies, the status says so and chartShown is emitted with no chart request.
  if (reply.FrequenciesKHz.empty()) {
    ShowStatus(Translate("No measurements were recorded for this site."), false);
    Q_EMIT chartShown();
    return;
  }
  key_.second = reply.FrequenciesKHz.front();
  UpdateTitle();
  Reload();
}

void THistoryForm::AskForCsvFile() {
  QFileDialog dialog(this, Translate("Export CSV"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(Translate("CSV files (*.csv)"));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  // Proposes the site name, a dash, the quantity's file name and .csv.
  dialog.selectFile(
      QStringLiteral("%1-%2.csv")
          .arg(siteName_,
               QString::fromUtf8(kHistoryQuantityNames[size_t(quantity_->currentIndex())])));
  // A cancelled dialog or an empty selection writes nothing.
  if (RunModal(this, dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportCsv(dialog.selectedFiles().front());
}

void THistoryForm::ExportCsv(const QString& file) {
  // Writes at the resolution of the last chart shown, over the range shown now.
  loader_.Export(key_, quantity_->currentIndex(), resolution_, fromMs_, toMs_, file);
}

void THistoryForm::ShowExported(const THistoryReply& reply) {
  if (reply.Result.Ok()) {
    ShowStatus(Translate("%1 rows written to %2").arg(reply.RowsWritten).arg(reply.Request.CsvFile),
               false);
  } else {
    ShowStatus(Translate("The rows cannot be exported: %1").arg(reply.Result.Message), true);
  }
  // Emitted on success and on failure.
  Q_EMIT csvExported(reply.Result);
}

void THistoryForm::ShowStatus(const QString& text, bool failure) {
  status_->setStyleSheet(failure ? QStringLiteral("color: #b00000; font-weight: bold") : QString());
  status_->setText(text);
  // The accessible name carries the text too, so assistive tools can read the status.
  status_->setAccessibleName(text);
}

void THistoryForm::MoveRange(double factor, double shift) {
  const double span = double(toMs_ - fromMs_);
  const double middle = double(fromMs_) + span / 2 + shift * span;
  const double half = span * factor / 2;
  // On 0 to 3,600,000 ms, Right (factor 1, shift 0.25) moves the middle to 2,700,000 and gives
  // 900,000 to 4,500,000. Plus (factor 0.5) keeps the middle at 1,800,000 and gives 900,000 to
  // 2,700,000. ShowRange reads the result at once.
  ShowRange(int64_t(middle - half), int64_t(middle + half));
}

bool THistoryForm::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the chart are handled here; everything else goes to QWidget.
  if (watched != chart_ || event->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(watched, event);
  }
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
      MoveRange(1, -0.25);
      // Returning true consumes the key, so the chart does not act on it as well.
      return true;
    case Qt::Key_Right:
      MoveRange(1, 0.25);
      return true;
    case Qt::Key_Plus:
      MoveRange(0.5, 0);
      return true;
    case Qt::Key_Minus:
      MoveRange(2, 0);
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace qv
