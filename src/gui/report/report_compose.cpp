/*
 * Builds the report's pages in order: the spectrum chart with its legend, the deviation chart with
 * a legend from the MPX collector's limits and the unit, and the band chart only when the analyzer
 * holds a scan. The first two headers share one frequency line.
 */
#include "gui/report/report_compose.h"

#include "devicewin/device_core.h"

namespace qv {

TReport ComposeReport(const TDeviceCore& core, const TReportCharts& charts,
                      const QString& deviationInfo, const QDateTime& now, const QLocale& locale) {
  TReport report;
  // The displayed frequency is held in kHz and passed divided by 1000: 98500 becomes 98.5.
  const QString frequency = FrequencyLine(core.Display().FrequencyKHz / 1000.0, now, locale);

  TPreviewPage spectrum;
  SetChartPicture(spectrum, charts.Spectrum);
  spectrum.Legend = SpectrumLegend(core.WindowConfig().Visuals);
  SetHeader(spectrum, SpectrumHeader(frequency));
  report.push_back(std::move(spectrum));

  TPreviewPage deviation;
  SetChartPicture(deviation, charts.Deviation);
  const TValueCollector& mpx = core.Collectors()[qtMpx];
  deviation.Legend = DeviationLegend(mpx.LowLimit(), mpx.HighLimit(), core.UnitText());
  SetHeader(deviation, DeviationHeader(deviationInfo, frequency));
  report.push_back(std::move(deviation));

  const TBandAnalyzer& analyzer = core.BandAnalyzer();
  if (analyzer.HasScan()) {
    TPreviewPage band;
    SetChartPicture(band, charts.Band);
    SetHeader(band, BandHeader(analyzer.InfoText(), now, locale));
    report.push_back(std::move(band));
  }
  return report;
}

}  // namespace qv
