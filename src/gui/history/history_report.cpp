/*
 * Builds the history section of the printed report. ReadHistoryReport reads a chart for each
 * quantity on the fixed chart pages, decimated to the page width, then the site's events for the
 * key, and stops at the first failed read. MakeHistoryPages draws one page per entry of
 * kHistoryChartPages on an off-screen TChart, with the band and mean of up to two quantities and
 * the event marks. The event table follows, split over as many pages as it needs in a colour and a
 * grey drawing. Every page's header gives the title, site, frequency and period.
 */
#include "gui/history/history_report.h"

#include <QDateTime>

#include "client/translation.h"
#include "gui/charts/chart.h"
#include "gui/charts/quantity_captions.h"
#include "gui/history/history_event_model.h"
#include "gui/history/history_event_table.h"
#include "gui/history/history_marks.h"
#include "gui/history/history_plot.h"
#include "gui/history/history_texts.h"
#include "gui/report/report_texts.h"
#include "paint/colors.h"

namespace qv {
namespace {

// The first quantity of a page and the second get fixed, distinct colours; the legend reuses them.
QColor SeriesColor(size_t series) { return series == 0 ? QColor(0, 70, 200) : QColor(200, 60, 0); }

QString PageTitle(const std::array<int, 2>& quantities) {
  QStringList captions;
  for (int q : quantities) {
    // A slot of -1 is unused and adds no caption.
    if (q >= 0) captions << Translate(kQuantityCaptions[size_t(q)]);
  }
  return captions.join(QStringLiteral(", "));
}

QString Header(const QString& title, const THistoryReportData& data, const QLocale& locale,
               const QString& extra) {
  // Key.second holds kHz, so dividing by 1000 gives MHz with two decimals; e.g. 98500 becomes
  // "98.50 MHz".
  const QString site = data.SiteName + QStringLiteral(", ") + Translate("Freq: ") +
                       QString::number(data.Key.second / 1000.0, 'f', 2) + QStringLiteral(" MHz");
  const QString period = LongDateTime(QDateTime::fromMSecsSinceEpoch(data.FromMs), locale) +
                         QStringLiteral(" - ") +
                         LongDateTime(QDateTime::fromMSecsSinceEpoch(data.ToMs), locale);
  // `extra` follows the period after a comma only when it is non-empty.
  return Translate("History") + QStringLiteral(": ") + title + u'\n' + site + u'\n' + period +
         (extra.isEmpty() ? QString() : QStringLiteral(", ") + extra) + u'\n';
}

std::vector<TLegend> ChartLegend(const std::array<int, 2>& quantities) {
  std::vector<TLegend> legend;
  // The loop stops at the first -1, so the page {5, 6} yields two mean entries and {0, -1} yields
  // one.
  for (size_t i = 0; i < quantities.size() && quantities[i] >= 0; ++i) {
    legend.push_back(
        {FromQColor(SeriesColor(i)), Translate(kQuantityCaptions[size_t(quantities[i])]) +
                                         QStringLiteral(" (") + Translate("Mean") + u')'});
  }
  // There is one band entry, in the first series' colour lightened, even on a two-quantity page.
  legend.push_back({FromQColor(SeriesColor(0).lighter(170)), Translate("Minimum to maximum")});
  for (const char* state : {"raised", "cleared", "acknowledged", "busy"}) {
    const QString name = QString::fromLatin1(state);
    legend.push_back({FromQColor(HistoryEventColor(name)), HistoryStateCaption(name)});
  }
  return legend;
}

TPreviewPage ChartPage(const THistoryReportData& data, const std::array<int, 2>& quantities,
                       QSize pageSize, const QLocale& locale, const THistoryChartDrawing& drawing) {
  TChart chart;
  chart.resize(pageSize);
  if (drawing) {
    // The lambda holds `chart` and `drawing` by reference; the connection ends with `chart`, which
    // is local and is drawn before this function returns.
    QObject::connect(&chart, &TChart::Drawing, &chart,
                     [&chart, &drawing](QPainter* painter) { drawing(chart, *painter); });
  }
  const int64_t span = data.ToMs - data.FromMs;
  std::vector<THistoryPoint> all;
  std::optional<THistoryResolution> resolution;
  for (size_t i = 0; i < quantities.size() && quantities[i] >= 0; ++i) {
    const THistoryChart& c = data.Charts[size_t(quantities[i])];
    // THistoryPlot only builds the graphs; they stay with the chart's plot after this object goes
    // out of scope.
    THistoryPlot plot(chart.xAxis, chart.yAxis, SeriesColor(i),
                      Translate(kQuantityCaptions[size_t(quantities[i])]));
    // The page width in pixels serves as the column count for the gap.
    plot.SetPoints(c.Points, HistoryGapMs(span, pageSize.width(), c.Resolution));
    all.insert(all.end(), c.Points.begin(), c.Points.end());
    // When a page has two quantities, the second one's resolution is the one named in the header.
    resolution = c.Resolution;
  }
  // Created with new because the plot owns its plottables.
  auto* marks = new THistoryMarks(chart.xAxis, chart.yAxis);
  marks->SetEvents(data.Events);
  // Colours pass through the chart's Shown, so the marks follow its colour or monochrome drawing.
  marks->SetColorFilter([&chart](const QColor& color) { return chart.Shown(color); });
  SetHistoryTimeRange(chart.xAxis, data.FromMs, data.ToMs);
  FitHistoryValueAxis(chart.yAxis, all);
  chart.yAxis->setLabel(PageTitle(quantities));
  const QString extra =
      all.empty()
          ? Translate("No measurements were recorded in this range.")
          : Translate("Resolution %1")
                .arg(HistoryResolutionCaption(resolution.value_or(THistoryResolution::hr10s)));
  TPreviewPage page;
  SetChartPicture(page, chart);
  page.Legend = ChartLegend(quantities);
  SetHeader(page, Header(PageTitle(quantities), data, locale, extra));
  return page;
}

}  // namespace

THistoryAnswer<THistoryReportData> ReadHistoryReport(THistoryReader& reader,
                                                     const QString& siteName, THistorySeriesKey key,
                                                     int64_t fromMs, int64_t toMs, int widthPx) {
  THistoryAnswer<THistoryReportData> answer;
  THistoryReportData& data = answer.Value;
  data.SiteName = siteName;
  data.Key = key;
  data.FromMs = fromMs;
  data.ToMs = toMs;
  for (const std::array<int, 2>& page : kHistoryChartPages) {
    for (int q : page) {
      if (q < 0) continue;
      THistoryAnswer<THistoryChart> chart = reader.Chart(key, q, fromMs, toMs, widthPx);
      // A failed chart read ends the whole read with that result and an empty value.
      if (!chart.Ok()) return {{}, chart.Result};
      data.Charts[size_t(q)] = std::move(chart.Value);
    }
  }
  THistoryAnswer<std::vector<THistoryEvent>> events = reader.Events(key.first, fromMs, toMs);
  if (!events.Ok()) return {{}, events.Result};
  // Events are read by site id alone and then passed with the full key to HistoryEventsOf.
  data.Events = HistoryEventsOf(std::move(events.Value), key);
  return answer;
}

TReport MakeHistoryPages(const THistoryReportData& data, QSize pageSize, const QLocale& locale,
                         const THistoryChartDrawing& drawing) {
  TReport report;
  for (const std::array<int, 2>& quantities : kHistoryChartPages) {
    report.push_back(ChartPage(data, quantities, pageSize, locale, drawing));
  }
  const std::vector<QPicture> colour = DrawHistoryEventTable(data.Events, pageSize, false);
  const std::vector<QPicture> grey = DrawHistoryEventTable(data.Events, pageSize, true);
  // Page i pairs the colour and the monochrome table drawing; numbering is 1-based, e.g. "page 2
  // of 3".
  for (size_t i = 0; i < colour.size(); ++i) {
    TPreviewPage page;
    page.PictureSize = pageSize;
    page.ColorPicture = colour[i];
    page.MonochromePicture = grey[i];
    const QString title = Translate("Alarm Events") + QStringLiteral(" (") +
                          Translate("page %1 of %2").arg(i + 1).arg(colour.size()) + u')';
    SetHeader(page, Header(title, data, locale, QString()));
    report.push_back(std::move(page));
  }
  return report;
}

}  // namespace qv
