// The texts of a report: the header of each page and the colour legends. Pure functions of
// what the device window shows; the caller passes the moment and the user's locale, whose long
// date and long time formats the headers use. Any thread.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <vector>

#include "measure/color.h"
#include "settings/config_data.h"

namespace qv {

// One legend entry: a colour square (0x00BBGGRR, or a system colour) and its text.
struct TLegend {
  TColor Color = 0;
  QString Text;

  friend bool operator==(const TLegend&, const TLegend&) = default;
};

// `at` in the locale's long date format, ", ", and its long time format.
QString LongDateTime(const QDateTime& at, const QLocale& locale);

// "Freq: 98.50 MHz, " followed by LongDateTime (no line break).
QString FrequencyLine(double mhz, const QDateTime& at, const QLocale& locale);

// Page 1: "FM Spectrum" and the frequency line, each line ending with a line break.
QString SpectrumHeader(const QString& frequencyLine);
// Page 2: "MPX Deviation", the deviation information line and the frequency line.
QString DeviationHeader(const QString& deviationInfo, const QString& frequencyLine);
// Page 3: "Band Analyzer" and the band analyzer's text of the last scan, ", " and the moment.
QString BandHeader(const QString& scanInfo, const QDateTime& at, const QLocale& locale);

// Page 1: every visible quantity (entries 0..10) with its colour, "Name [Units]".
std::vector<TLegend> SpectrumLegend(const std::array<TVisualItem, kVisualCount>& visuals);
// Page 2: the three colours of the distribution, with the collector's limits in `unit`.
std::vector<TLegend> DeviationLegend(double lowLimit, double highLimit, const QString& unit);

}  // namespace qv
