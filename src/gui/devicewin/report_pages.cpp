/*
 * Keeps the three chart tabs as children of a widget that is never shown, each sized to a device
 * window's page area. Each chart's Drawing signal is forwarded as ChartDrawing, and the core's
 * Changed signal keeps the tabs current. MakeReport lays the pages out first and then composes the
 * report from the three charts and the deviation tab's info text. The destructor detaches the
 * charts from the core.
 */
#include "gui/devicewin/report_pages.h"

#include "gui/common/lay_out_now.h"
#include "gui/devicewin/band_tab.h"
#include "gui/devicewin/deviation_tab.h"
#include "gui/devicewin/spectrum_tab.h"
#include "gui/report/report_compose.h"

namespace qv {

TReportPages::TReportPages(TDeviceCore& core, QSize pageSize, QWidget* parent)
    : QWidget(parent),
      core_(core),
      spectrum_(new TSpectrumTab(core, this)),
      deviation_(new TDeviationTab(core, this)),
      band_(new TBandTab(core, this)) {
  resize(pageSize);
  for (QWidget* page : {static_cast<QWidget*>(spectrum_), static_cast<QWidget*>(deviation_),
                        static_cast<QWidget*>(band_)}) {
    // No layout places these pages, so each is given the full page rectangle directly.
    page->setGeometry(QRect(QPoint(0, 0), pageSize));
  }
  for (TChart* chart : {spectrum_->Chart(), deviation_->Chart(), band_->Chart()}) {
    connect(chart, &TChart::Drawing, this,
            [this, chart](QPainter* painter) { Q_EMIT ChartDrawing(chart, painter); });
  }
  connect(&core_, &TDeviceCore::Changed, this, &TReportPages::Changed);
  // All bits set, so every page is filled once before the first real change arrives.
  Changed(~0u);
}

TReportPages::~TReportPages() {
  // Cleared before the child tabs are destroyed, so the core stops feeding charts that are going
  // away.
  core_.SetSpectrumChart(nullptr);
  core_.SetDeviationChart(nullptr);
}

void TReportPages::Changed(uint32_t changes) {
  if (changes & ccDeviation) deviation_->ShowDeviation();
  if (changes & ccSpan) spectrum_->ShowSpan();
  // The band page depends on both scan and control changes.
  if (changes & (ccScan | ccControls)) band_->ShowScan();
  if (changes & ccConfig) {
    spectrum_->ApplyConfig();
    deviation_->ApplyConfig();
    band_->ApplyConfig();
  }
}

TReport TReportPages::MakeReport(const QDateTime& now, const QLocale& locale) {
  // Pages that were never shown were never laid out.
  LayOutNow(*this);
  return ComposeReport(core_, {*spectrum_->Chart(), *deviation_->Chart(), *band_->Chart()},
                       deviation_->InfoLabel()->text(), now, locale);
}

}  // namespace qv
