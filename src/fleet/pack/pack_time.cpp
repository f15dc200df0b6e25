/*
 * Converts between QDateTime and the pack's day-count doubles in local time. FromPackTime rejects
 * values that are not finite or lie far out before any integer conversion.
 */
#include "fleet/pack/pack_time.h"

#include <cmath>

namespace qv {
namespace {
constexpr double kMsPerDay = 86400000.0;
const QDate kEpoch(1899, 12, 30);
constexpr double kMaxDays = 3000000.0;  // beyond the years 1..9999 either way
}  // namespace

TPackDateTime PackTimeNow() { return ToPackTime(QDateTime::currentDateTime()); }

TPackDateTime ToPackTime(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  const double days = static_cast<double>(kEpoch.daysTo(local.date()));
  const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
  // Before the epoch the whole days are negative and the fraction is subtracted, so 29 December
  // 1899 06:00 gives -1 - 0.25 = -1.25.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromPackTime(TPackDateTime value) {
  if (!std::isfinite(value) || std::fabs(value) > kMaxDays) return {};
  double days = std::trunc(value);
  // The fraction is taken as a magnitude. For -1.25, trunc gives -1 and |-0.25| of a day gives
  // 21,600,000 ms, which is 06:00 on 29 December.
  auto ms = static_cast<qint64>(std::llround(std::fabs(value - days) * kMsPerDay));
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    days += 1;  // the fraction counts forwards on either side of the epoch
  }
  const QDate date = kEpoch.addDays(static_cast<qint64>(days));
  if (!date.isValid()) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

}  // namespace qv
