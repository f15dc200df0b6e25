/*
 * Default texts for the band chart: printf formats turn kHz into MHz and 0.01 dBµV into dBµV for
 * values, axis labels and the scan info line.
 */
#include "measure/band_texts.h"

#include <cmath>

#include "client/translation.h"

namespace qv {
namespace {

QString Fill(const char* format, double value) { return QString::asprintf(format, value); }

}  // namespace

QString BandValueText(TBandValueKind kind, double value) {
  if (kind == TBandValueKind::vkFrequency) return Fill("%3.2f MHz", value / 1000.0);
  return Fill("%.2f dBµV", value / 100.0);
}

QString BandAxisLabel(TBandAxis axis, double value) {
  // The fraction is dropped first: 97500.7 gives "97.5 MHz".
  if (axis == TBandAxis::baBottom) return Fill("%.1f MHz", std::trunc(value) / 1000.0);
  // The zero label names the unit instead.
  if (value == 0) return QStringLiteral("dBµV");
  return Fill("%.0f", value / 100.0);
}

QString ScanInfoText(int32_t from10kHz, int32_t to10kHz, int stepKHz) {
  QString caption = Translate("Scan Range: ");
  // Doubling % makes asprintf print it literally.
  caption.replace(QLatin1Char('%'), QStringLiteral("%%"));
  const QString format = caption + QStringLiteral("%.2f - %.2f") +
                         QString::fromUtf8(TranslateFormat(" MHz, Scan Step: %d kHz"));
  // 10 kHz units / 100 give MHz: 8750 shows 87.50.
  return QString::asprintf(format.toUtf8().constData(), from10kHz / 100.0, to10kHz / 100.0,
                           stepKHz);
}

}  // namespace qv
