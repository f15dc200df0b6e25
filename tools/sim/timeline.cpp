/*
 * Parses a timeline file line by line: each line is trimmed and split into a time token, a
 * quantity name and the rest, and the rest is checked against what that quantity accepts. Errors
 * come back as text and the first one stops the parse. The two formatters turn entries back into
 * the file's spelling for event reports.
 */
#include "tools/sim/timeline.h"

#include <QList>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace qvsim {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The next run of non-blank characters from `at` on; empty at the end of the line.
QStringView NextToken(QStringView line, qsizetype& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  const qsizetype start = at;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  // When only blanks remain this is an empty view at the line's end, which callers read as a
  // missing token.
  return line.sliced(start, at - start);
}

QStringView TrimBlanks(QStringView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

std::optional<Quantity> QuantityFromName(QStringView name) {
  for (int i = 0; i < kQuantityCount; ++i) {
    const std::string_view n = kQuantityNames[size_t(i)];
    // Linear search; the enum's order must match kQuantityNames, since the index is cast straight
    // to Quantity.
    if (name == QLatin1String(n.data(), qsizetype(n.size()))) return Quantity(i);
  }
  return std::nullopt;
}

// A number that a measurement frame can carry (a single-precision real), or "nan".
std::optional<float> ReadReal(QStringView token) {
  if (token == u"nan") return std::numeric_limits<float>::quiet_NaN();
  bool ok = false;
  const double v = token.toDouble(&ok);
  // Rejects infinities and values such as 1e39 that would overflow a float, so NaN gets in only
  // through the literal "nan".
  if (!ok || !std::isfinite(v) || std::abs(v) > double(FLT_MAX)) return std::nullopt;
  return float(v);
}

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool IsPsCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF);
}

// Fills the entry's value from `value`; the reason when it does not fit the quantity.
QString ReadValue(QStringView value, TimelineEntry& e) {
  // reset is accepted for every quantity, and is the only value all takes.
  if (value == u"reset") {
    e.Reset = true;
    return {};
  }
  const QString name = QuantityName(e.What);
  switch (e.What) {
    case Quantity::All:
      return QStringLiteral("all only takes reset");
    case Quantity::RdsPresent:
    case Quantity::Stereo:
      if (value != u"0" && value != u"1") return name + QStringLiteral(" needs 0, 1 or reset");
      e.Value = value == u"1" ? 1.f : 0.f;
      return {};
    case Quantity::Pi:
      if (value.size() != 4 || !std::all_of(value.begin(), value.end(), IsHexDigit))
        return QStringLiteral("pi needs four hexadecimal digits or reset");
      // Four hex digits give 0..0xFFFF, which a float holds exactly, e.g. d3c2 becomes 54210.
      e.Value = float(value.toUInt(nullptr, 16));
      return {};
    case Quantity::Ps:
      // The whole rest of the line, inner spaces included; its ends were already trimmed.
      if (value.size() > kMaxPsLength || !std::all_of(value.begin(), value.end(), IsPsCharacter))
        return QStringLiteral("ps needs 1 to %1 Latin-1 characters or reset").arg(kMaxPsLength);
      e.Ps = value.toLatin1();
      return {};
    default: {
      const std::optional<float> v = ReadReal(value);
      if (!v) return name + QStringLiteral(" needs a number, nan or reset");
      e.Value = *v;
      return {};
    }
  }
}

// One line that is not blank or a comment; the reason when it is bad.
QString ReadLine(QStringView line, TimelineEntry& e) {
  qsizetype at = 0;
  const QStringView time = NextToken(line, at);
  bool ok = false;
  e.AtSec = time.toDouble(&ok);
  // Written as a negated range test so that a NaN time also fails.
  if (!ok || !(e.AtSec >= 0 && e.AtSec <= kMaxTimelineSeconds))
    return QStringLiteral("the time must be a number of seconds from 0 to %1")
        .arg(kMaxTimelineSeconds, 0, 'f', 0);
  const QStringView name = NextToken(line, at);
  const std::optional<Quantity> what = QuantityFromName(name);
  if (!what) return QStringLiteral("unknown quantity \"%1\"").arg(name);
  e.What = *what;
  const QStringView rest = TrimBlanks(line.sliced(at));
  if (rest.isEmpty()) return QStringLiteral("%1 needs a value").arg(name);
  // Only ps may contain blanks; for the others the first token must reach the end of the rest.
  if (e.What != Quantity::Ps) {
    qsizetype end = 0;
    NextToken(rest, end);
    if (end != rest.size()) return QStringLiteral("%1 takes one value").arg(name);
  }
  return ReadValue(rest, e);
}

}  // namespace

QString QuantityName(Quantity q) {
  const std::string_view n = kQuantityNames[size_t(q)];
  return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

QString TimelineValueText(const TimelineEntry& e) {
  if (e.Reset) return QStringLiteral("reset");
  if (e.What == Quantity::Ps) return QString::fromLatin1(e.Ps);
  if (e.What == Quantity::Pi)
    return QStringLiteral("%1").arg(uint(e.Value), 4, 16, QLatin1Char('0')).toUpper();
  if (std::isnan(e.Value)) return QStringLiteral("nan");
  // Nine significant digits are enough to write any float back exactly.
  return QString::number(double(e.Value), 'g', 9);
}

TimelineResult ParseTimeline(const QByteArray& text) {
  TimelineResult r;
  const QString all = QString::fromUtf8(text);
  int number = 0;
  // Comment and blank lines still count, so the number in an error is the file's line number.
  for (QStringView line : QStringView(all).split(u'\n')) {
    ++number;
    // Drops the carriage return of CRLF files.
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringView content = TrimBlanks(line);
    if (content.isEmpty() || content.startsWith(u'#')) continue;
    TimelineEntry e;
    const QString why = ReadLine(content, e);
    if (!why.isEmpty()) {
      r.Entries.clear();
      r.Error = QStringLiteral("line %1: %2").arg(number).arg(why);
      return r;
    }
    r.Entries.push_back(e);
  }
  // Stable, so entries at the same second keep file order and apply in that order.
  std::stable_sort(
      r.Entries.begin(), r.Entries.end(),
      [](const TimelineEntry& a, const TimelineEntry& b) { return a.AtSec < b.AtSec; });
  return r;
}

}  // namespace qvsim
