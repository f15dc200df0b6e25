// The history pages of the printed report: for one site's frequency over a period, a time chart
// of each main quantity (MPX, pilot, RDS, RF, multipath, left and right) with the min-max band
// behind the mean and the alarm events as marks, as in the history window, then the table of
// the period's alarm events over as many pages as it needs. Each page's header names it, the
// site, the frequency and the period. UI thread only (the charts are drawn by widgets).
#pragma once

#include <QLocale>
#include <QPainter>
#include <QSize>
#include <array>
#include <functional>
#include <vector>

#include "gui/report/report_page.h"
#include "history/history_reader.h"

namespace qv {

class TChart;

// The quantities (indices into kHistoryQuantityNames) of each chart page, in page order; -1
// where a page has only one.
inline constexpr int kHistoryChartPageCount = 6;
inline constexpr std::array<std::array<int, 2>, kHistoryChartPageCount> kHistoryChartPages = {
    {{0, -1}, {8, -1}, {9, -1}, {7, -1}, {10, -1}, {5, 6}}};

struct THistoryReportData {
  QString SiteName;
  THistorySeriesKey Key;  // site id, frequency kHz
  int64_t FromMs = 0;     // the period, ms since the epoch
  int64_t ToMs = 0;
  std::array<THistoryChart, kHistoryQuantityCount> Charts;  // those of the pages' quantities
  std::vector<THistoryEvent> Events;                        // the site's and the frequency's
};

// Reads the pages' charts decimated to `widthPx` columns and the events of the period. Waits on
// the disk: for a report made without a window (qv7300ctl report), never on a window's thread.
THistoryAnswer<THistoryReportData> ReadHistoryReport(THistoryReader& reader,
                                                     const QString& siteName, THistorySeriesKey key,
                                                     int64_t fromMs, int64_t toMs, int widthPx);

// Called while a chart of the pages is drawn into a picture (the program draws its logo).
using THistoryChartDrawing = std::function<void(const TChart& chart, QPainter& painter)>;

// The pages, the charts drawn at `pageSize` pixels (a device window's page area); `locale`
// writes the period's dates.
TReport MakeHistoryPages(const THistoryReportData& data, QSize pageSize, const QLocale& locale,
                         const THistoryChartDrawing& drawing = {});

}  // namespace qv
