#include "gui/charts/label_ticker.h"

#include <QLocale>
#include <cmath>

namespace qv {

QString GroupedNumber(double value) {
  const double rounded = std::round(value * 1000.0) / 1000.0;
  QString text = QLocale().toString(rounded, 'f', 3);
  // Up to three decimals: trailing zeros and a lone separator go.
  const QChar point = QLocale().decimalPoint().at(0);
  if (text.contains(point)) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(point)) text.chop(1);
  }
  return text;
}

}  // namespace qv
