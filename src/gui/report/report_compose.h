// The report of a device window: page 1 the time chart with the visible quantities, page 2 the
// deviation distribution with its three colours, page 3 the band scan when there is one. Each
// page's header names it and says when and on which frequency it was made. UI thread only.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "gui/report/report_page.h"

namespace qv {

class TDeviceCore;

// The window's three charts; each must show what the core holds.
struct TReportCharts {
  TChart& Spectrum;
  TChart& Deviation;
  TChart& Band;
};

// `deviationInfo` is the information line under the deviation chart; `now` and `locale` make
// the date and time in the headers.
TReport ComposeReport(const TDeviceCore& core, const TReportCharts& charts,
                      const QString& deviationInfo, const QDateTime& now, const QLocale& locale);

}  // namespace qv
