/*
 * ParseTimeArg tries "now", then the relative pattern, then the absolute one; the patterns fix the
 * shape, and the helpers check the ranges and give nothing for a date or time that does not exist.
 */
#include "tools/ctl/time_arg.h"

#include <QDateTime>
#include <QRegularExpression>

namespace qvctl {
namespace {

constexpr int64_t kSecondMs = 1000;

std::optional<int64_t> Relative(const QRegularExpressionMatch& m, int64_t nowMs) {
  static constexpr struct {
    char Unit;
    int64_t Ms;
  } kUnits[] = {{'s', kSecondMs},
                {'m', 60 * kSecondMs},
                {'h', 3600 * kSecondMs},
                {'d', 86400 * kSecondMs},
                {'w', 7 * 86400 * kSecondMs}};
  // At most six digits, so the largest span, 999999 weeks, is about 6.05e14 ms and stays far
  // inside int64_t.
  const int64_t count = m.captured(1).toLongLong();
  for (const auto& u : kUnits)
    if (m.captured(2) == QLatin1Char(u.Unit)) return nowMs - count * u.Ms;
  return std::nullopt;
}

// The zone's offset east of UTC in seconds: "Z", "+01:00", "-0530".
std::optional<int> OffsetSeconds(const QString& zone) {
  if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) return 0;
  // The sign is at index 0, the hours are the next two digits and the minutes the last two, so
  // "+01:00" and "+0100" both give 3600.
  const int hours = zone.mid(1, 2).toInt();
  const int minutes = zone.right(2).toInt();
  if (hours > 23 || minutes > 59) return std::nullopt;
  const int seconds = hours * 3600 + minutes * 60;
  return zone.startsWith(u'-') ? -seconds : seconds;
}

std::optional<int64_t> Absolute(const QRegularExpressionMatch& m) {
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  // A date alone stands for its midnight UTC.
  if (m.captured(4).isEmpty()) return QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
  // The fraction is padded on the right, so ".5" gives 500 ms and ".05" gives 50 ms; missing
  // seconds or fraction read as 0.
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                   m.captured(7).leftJustified(3, u'0').toInt());
  const std::optional<int> offset = OffsetSeconds(m.captured(8));
  if (!time.isValid() || !offset) return std::nullopt;
  // The offset is east of UTC, so it is subtracted: "01:30+01:00" is 00:30 UTC.
  return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - int64_t{*offset} * kSecondMs;
}

}  // namespace

std::optional<int64_t> ParseTimeArg(const QString& text, int64_t nowMs) {
  if (text == QLatin1String("now")) return nowMs;
  static const QRegularExpression relative(QStringLiteral("^-(\\d{1,6})([smhdw])$"));
  static const QRegularExpression absolute(QStringLiteral(
      "^(\\d{4})-(\\d{2})-(\\d{2})(?:[Tt](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?"
      "([Zz]|[+-]\\d{2}:?\\d{2}))?$"));
  if (const QRegularExpressionMatch m = relative.match(text); m.hasMatch())
    return Relative(m, nowMs);
  if (const QRegularExpressionMatch m = absolute.match(text); m.hasMatch()) return Absolute(m);
  return std::nullopt;
}

QString UtcTimeText(int64_t ms) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  // e.g. 1500 gives "1970-01-01T00:00:01.500Z", while 1000 gives "1970-01-01T00:00:01Z".
  return t.toString(ms % kSecondMs == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

}  // namespace qvctl
