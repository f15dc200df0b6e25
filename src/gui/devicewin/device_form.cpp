/*
 * Builds the device window from six tabs, the control panel and a status strip, and ties them to
 * the session's core. The core's Changed signal carries a bit mask, and Changed sends each set bit
 * to the widget that redraws it, so a partial update touches only those parts. Chart repaints are
 * deferred: Repaint marks a chart stale and replots it at once only when its page is in front;
 * PageChanged, also run from showEvent, replots stale charts as their pages come forward. Closing
 * hides the window and closes the core without destroying anything. MakeReport lays out
 * never-shown pages first.
 */
#include "gui/devicewin/device_form.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/common/lay_out_now.h"
#include "gui/devicewin/alarm_strip.h"
#include "gui/devicewin/band_tab.h"
#include "gui/devicewin/control_panel.h"
#include "gui/devicewin/deviation_tab.h"
#include "gui/devicewin/main_tab.h"
#include "gui/devicewin/rds_tab.h"
#include "gui/devicewin/spectrum_tab.h"
#include "gui/report/print_preview_form.h"
#include "gui/report/report_compose.h"
#include "gui/widgets/chart_overlays.h"
#include "gui/widgets/status_strip_view.h"
#include "gui/widgets/timered_form.h"

namespace qv {

TDeviceForm::TDeviceForm(TDeviceSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  TDeviceCore& core = session_.Core();
  setMinimumSize(kMinWidth, kMinHeight);
  // The window outlives its close, because closeEvent only hides it; the object is removed later
  // through Retire.
  setAttribute(Qt::WA_DeleteOnClose, false);

  pages_ = new QTabWidget(this);
  main_ = new TMainTab(core, pages_);
  rds_ = new TRdsTab(core, pages_);
  spectrum_ = new TSpectrumTab(core, pages_);
  deviation_ = new TDeviationTab(core, pages_);
  band_ = new TBandTab(core, pages_);
  maintenance_ = new QWidget(pages_);
  pages_->addTab(main_, Translate("Main"));
  pages_->addTab(rds_, Translate("RDS"));
  pages_->addTab(spectrum_, Translate("FM Spectrum"));
  pages_->addTab(deviation_, Translate("MPX Deviation"));
  pages_->addTab(band_, Translate("Band Analyzer"));
  pages_->addTab(maintenance_, Translate("Maintenance"));
  // The Maintenance tab is added but hidden. A hidden tab keeps its index, so tab indices still
  // line up with kPages in PageChanged.
  pages_->setTabVisible(pages_->indexOf(maintenance_), false);
  connect(pages_, &QTabWidget::currentChanged, this, &TDeviceForm::PageChanged);

  controls_ = new TControlPanel(core, this);
  status_ = new TStatusImage(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pages_, 1);
  column->addWidget(controls_);
  column->addWidget(status_);
  // Never smaller than the Main tab's columns and its shortest meters need; opens with the
  // meters at their designed height.
  setMinimumSize(minimumSize().expandedTo(column->minimumSize()));
  // Opens at the preferred size, but never below the minimum just computed.
  resize(sizeHint().expandedTo(minimumSize()));

  // Only the spectrum and deviation charts get the buffering banner; the band analyzer only
  // forwards its Drawing signal.
  WireChart(spectrum_->Chart(), true);
  WireChart(deviation_->Chart(), true);
  WireChart(band_->Chart(), false);
  connect(controls_, &TControlPanel::ViewMapClicked, this, &TDeviceForm::ViewMapClicked);
  connect(controls_, &TControlPanel::ListenClicked, this, &TDeviceForm::ListenClicked);
  connect(controls_, &TControlPanel::SettingsClicked, this, &TDeviceForm::SettingsClicked);
  // The connect button skips the panel's signals and toggles the session directly.
  connect(controls_->ConnectButton(), &QPushButton::clicked, this,
          [this] { session_.ToggleConnection(); });
  connect(controls_, &TControlPanel::PrintClicked, this, &TDeviceForm::PrintReport);

  connect(&core, &TDeviceCore::Changed, this, &TDeviceForm::Changed);
  connect(&core, &TDeviceCore::RepaintWanted, this, &TDeviceForm::Repaint);
  connect(&core, &TDeviceCore::BusyShown, this, &TDeviceForm::ShowBusy);
  // Registers as one of the session's windows, which keeps the session alive while this window
  // exists.
  session_.AddView(this);

  // Matches the tab widget, which starts on its first page, Main.
  core.SetActivePage(TDevicePage::Main);
  // A session that ran before the window came shows what it holds at once.
  if (!core.Frozen()) core.RefreshCharts();
  // ~0u sets every change bit, so each part, including the settings and the jump to the Main tab,
  // is drawn once from the core's current state.
  Changed(~0u);
}

void TDeviceForm::ShowAlarms(TSiteSupervisor& supervisor) {
  // A second call does nothing; the strip stays tied to the first supervisor.
  if (alarms_) return;
  alarms_ = new TAlarmStrip(supervisor, this);
  connect(alarms_, &TAlarmStrip::HistoryClicked, this, &TDeviceForm::HistoryClicked);
  // Index 1 places the strip between the pages (index 0) and the control panel. This relies on the
  // QVBoxLayout the constructor set on the window.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, alarms_);
  setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
  // The window only grows to make room for the strip; it never shrinks.
  resize(size().expandedTo(minimumSize()));
}

TDeviceForm::~TDeviceForm() {
  // The core is handed null in place of the charts' sinks, such as the one TDeviationTab
  // registers, so it stops writing into tabs that are being destroyed.
  session_.Core().SetSpectrumChart(nullptr);
  session_.Core().SetDeviationChart(nullptr);
}

void TDeviceForm::WireChart(TChart* chart, bool banner) {
  // Every chart, banner or not, reports its drawing together with the chart pointer, so a listener
  // can tell which chart is being painted.
  connect(chart, &TChart::Drawing, this,
          [this, chart](QPainter* painter) { Q_EMIT ChartDrawing(chart, painter); });
  if (!banner) return;
  chart->AddOverlay([this, chart](QPainter& painter) {
    const TDeviceCore& core = session_.Core();
    // The banner is painted only while the core is buffering; BufferBlink is passed on to
    // DrawBanner each time the chart is drawn.
    if (core.Buffering()) {
      DrawBanner(painter, *chart, Translate("Buffering") + QStringLiteral("..."),
                 core.BufferBlink());
    }
  });
}

// A tab that was never shown was never laid out: its chart would be captured at a default size.
void TDeviceForm::LayOutHiddenPages() {
  // All pages of a QTabWidget share one area, so the current page's geometry is the size a hidden
  // page would get.
  const QRect shown = pages_->currentWidget()->geometry();
  for (QWidget* page : {static_cast<QWidget*>(spectrum_), static_cast<QWidget*>(deviation_),
                        static_cast<QWidget*>(band_)}) {
    // A visible page is already laid out.
    if (page->isVisible()) continue;
    page->setGeometry(shown);
    LayOutNow(*page);
  }
}

TReport TDeviceForm::MakeReport() {
  // Must run before ComposeReport reads the charts, or hidden pages would be captured at their
  // default size.
  LayOutHiddenPages();
  return ComposeReport(
      session_.Core(), {*spectrum_->Chart(), *deviation_->Chart(), *band_->Chart()},
      deviation_->InfoLabel()->text(), QDateTime::currentDateTime(), QLocale::system());
}

void TDeviceForm::PrintReport() {
  TPrintPreviewForm preview(MakeReport(), this);
  preview.ShowPage(0);
  // RunModal blocks here until the preview closes; the report lives only as long as this call.
  RunModal(this, preview);
}

void TDeviceForm::ApplyConfig(const TConfigData& config) { session_.Core().ApplyConfig(config); }

void TDeviceForm::Changed(uint32_t changes) {
  TDeviceCore& core = session_.Core();
  // Each bit is tested on its own, so one mask can update any mix of parts in a single pass.
  if (changes & ccStatus) status_->SetStatus(core.StatusStrip());
  if (changes & ccCaption) setWindowTitle(core.Caption());
  if (changes & ccDisplay) controls_->ShowDisplay();
  if (changes & ccMainTab) main_->ShowReadouts();
  if (changes & ccBalloons) main_->ShowBalloons();
  if (changes & ccRds) rds_->ShowRds();
  if (changes & ccDeviation) deviation_->ShowDeviation();
  if (changes & ccControls) {
    controls_->ShowControls();
    pages_->setEnabled(core.PagesEnabled());
    // "every control inside the Main tab" follows the controls.
    main_->setEnabled(core.ControlsEnabled());
  }
  if (changes & ccPresets) controls_->ShowPresets();
  if (changes & ccFreeze) controls_->ShowFreeze();
  if (changes & ccShowMainTab) pages_->setCurrentWidget(main_);
  if (changes & ccSpan) spectrum_->ShowSpan();
  // The band scan view depends on both the scan data and the control state, so either bit
  // refreshes it.
  if (changes & (ccScan | ccControls)) band_->ShowScan();
  // The tabs and the panel read the settings back from core_.WindowConfig() themselves.
  if (changes & ccConfig) {
    main_->ApplyConfig();
    spectrum_->ApplyConfig();
    deviation_->ApplyConfig();
    band_->ApplyConfig();
    controls_->ApplyConfig();
  }
}

// A chart on a page that does not show is drawn when its page comes to the front: drawing a
// distribution of thousands of bins nobody sees would cost more than everything else.
void TDeviceForm::Repaint(TDeviceChart chart) {
  // The enum's value indexes stale_ directly, so the three TDeviceChart values must stay 0 to 2.
  const size_t index = size_t(chart);
  stale_[index] = true;
  // A hidden window or another page in front leaves the flag set until PageChanged replots the
  // chart.
  if (isVisible() && pages_->currentWidget() == ChartPage(chart)) ReplotIfStale(chart);
}

QWidget* TDeviceForm::ChartPage(TDeviceChart chart) const {
  switch (chart) {
    case TDeviceChart::Spectrum:
      return spectrum_;
    case TDeviceChart::Deviation:
      return deviation_;
    case TDeviceChart::BandAnalyzer:
      return band_;
  }
  // Reached only by a value outside the three listed ones.
  return nullptr;
}

void TDeviceForm::ReplotIfStale(TDeviceChart chart) {
  if (!stale_[size_t(chart)]) return;
  // The flag is cleared first, so a repaint request that comes in later marks the chart again.
  stale_[size_t(chart)] = false;
  switch (chart) {
    case TDeviceChart::Spectrum:
      spectrum_->Chart()->replot(QCustomPlot::rpQueuedReplot);
      break;
    case TDeviceChart::Deviation:
      deviation_->Chart()->replot(QCustomPlot::rpQueuedReplot);
      break;
    case TDeviceChart::BandAnalyzer:
      band_->Chart()->replot(QCustomPlot::rpQueuedReplot);
      break;
  }
}

void TDeviceForm::ShowBusy(const QString& caption, const QString& text, int seconds) {
  // Each busy box deletes itself when closed, and nothing here keeps a pointer to it.
  auto* box = new TTimeredForm(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(caption);
  box->SetText(text);
  box->SetCountdown(seconds);
  box->FitToText();
  box->open();
}

void TDeviceForm::PageChanged(int index) {
  // This order must match the addTab order in the constructor, because index i of the tab widget
  // is looked up here.
  static constexpr TDevicePage kPages[] = {TDevicePage::Main,         TDevicePage::Rds,
                                           TDevicePage::FmSpectrum,   TDevicePage::MpxDeviation,
                                           TDevicePage::BandAnalyzer, TDevicePage::Maintenance};
  // currentChanged reports -1 when no tab is current, so the index is checked before use.
  if (index >= 0 && index < int(std::size(kPages))) session_.Core().SetActivePage(kPages[index]);
  for (const TDeviceChart chart :
       {TDeviceChart::Spectrum, TDeviceChart::Deviation, TDeviceChart::BandAnalyzer}) {
    if (pages_->currentWidget() == ChartPage(chart)) ReplotIfStale(chart);
  }
}

void TDeviceForm::showEvent(QShowEvent* event) {
  // The core hears about visibility first; PageChanged then draws any chart that went stale while
  // hidden.
  session_.Core().SetVisible(true);
  PageChanged(pages_->currentIndex());
  QWidget::showEvent(event);
}

void TDeviceForm::hideEvent(QHideEvent* event) {
  session_.Core().SetVisible(false);
  QWidget::hideEvent(event);
}

void TDeviceForm::closeEvent(QCloseEvent* event) {
  session_.Core().Close();
  hide();
  // Ignoring the event keeps the window; Closed is emitted after it is already hidden.
  event->ignore();
  Q_EMIT Closed();
}

}  // namespace qv
