/*
 * Builds the translated header texts and colour legends of the report pages from values the caller
 * passes. Each header line ends with a line break.
 */
#include "gui/report/report_texts.h"

#include "client/translation.h"

namespace qv {

namespace {

// Formats printf-style with a translated format, so each value must match its conversion: a double
// for %f, a UTF-8 C string for %s. For example, "%3.2f" with 98.5 gives "98.50".
QString Format(const char* format, auto... values) {
  return QString::asprintf(TranslateFormat(format).constData(), values...);
}

}  // namespace

QString LongDateTime(const QDateTime& at, const QLocale& locale) {
  return locale.toString(at.date(), QLocale::LongFormat) + QStringLiteral(", ") +
         locale.toString(at, locale.timeFormat(QLocale::LongFormat));
}

QString FrequencyLine(double mhz, const QDateTime& at, const QLocale& locale) {
  return Translate("Freq: ") + Format(TranslatableText("%3.2f MHz, "), mhz) +
         LongDateTime(at, locale);
}

QString SpectrumHeader(const QString& frequencyLine) {
  return Translate("FM Spectrum") + u'\n' + frequencyLine + u'\n';
}

QString DeviationHeader(const QString& deviationInfo, const QString& frequencyLine) {
  return Translate("MPX Deviation") + u'\n' + deviationInfo + u'\n' + frequencyLine + u'\n';
}

QString BandHeader(const QString& scanInfo, const QDateTime& at, const QLocale& locale) {
  return Translate("Band Analyzer") + u'\n' + scanInfo + QStringLiteral(", ") +
         LongDateTime(at, locale) + u'\n';
}

std::vector<TLegend> SpectrumLegend(const std::array<TVisualItem, kVisualCount>& visuals) {
  std::vector<TLegend> legend;
  // Only entries viMpx..viMultipath are examined, and hidden ones get no legend line.
  for (int i = viMpx; i <= viMultipath; ++i) {
    const TVisualItem& item = visuals[size_t(i)];
    if (!item.Visible) continue;
    legend.push_back(
        {TColor(item.Color), item.Name + QStringLiteral(" [") + item.Units + QStringLiteral("]")});
  }
  return legend;
}

std::vector<TLegend> DeviationLegend(double lowLimit, double highLimit, const QString& unit) {
  // The unit's UTF-8 bytes are kept in `u` so the pointers handed to Format stay valid.
  // Untranslated, limits 75 and 100 with "kHz" give "<75.0 kHz", "75.0kHz - 100.0kHz" and ">100.0
  // kHz".
  const QByteArray u = unit.toUtf8();
  return {
      {RgbColor(0, 128, 0), Format(TranslatableText("<%3.1f %s"), lowLimit, u.constData())},
      {RgbColor(255, 255, 0), Format(TranslatableText("%3.1f%s - %3.1f%s"), lowLimit, u.constData(),
                                     highLimit, u.constData())},
      {RgbColor(255, 0, 0), Format(TranslatableText(">%3.1f %s"), highLimit, u.constData())},
  };
}

}  // namespace qv
