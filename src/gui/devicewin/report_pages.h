// The three chart pages of a device window (FM Spectrum, MPX Deviation, Band Analyzer) made off
// screen over a session's core, for a printed report without the device window: the pages,
// headers and legends are those "Print" gives in the window. UI thread only; the core must
// outlive this object.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include "devicewin/device_core.h"
#include "gui/report/report_page.h"

namespace qv {

class TBandTab;
class TChart;
class TDeviationTab;
class TSpectrumTab;

class TReportPages : public QWidget {
  Q_OBJECT

 public:
  // `pageSize` is the size of a device window's page area, in pixels.
  TReportPages(TDeviceCore& core, QSize pageSize, QWidget* parent = nullptr);
  ~TReportPages() override;

  TSpectrumTab* SpectrumTab() const { return spectrum_; }
  // The report of the three charts as the core holds them now.
  TReport MakeReport(const QDateTime& now, const QLocale& locale);

 Q_SIGNALS:
  // A chart is being drawn with `painter` (the program adds its logo).
  void ChartDrawing(const qv::TChart* chart, QPainter* painter);

 private:
  void Changed(uint32_t changes);

  TDeviceCore& core_;
  TSpectrumTab* spectrum_;
  TDeviationTab* deviation_;
  TBandTab* band_;
};

}  // namespace qv
