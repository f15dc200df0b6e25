/*
 * Builds the text of a desktop notice from an alarm event. The title names the site and the kind.
 * The body joins the frequency, a value line and a detail line, and leaves out any line that is
 * empty. The key groups notices by site and kind.
 */
#include "notify/alarm_notification.h"

#include <QStringList>
#include <cmath>

#include "alarms/alarm_config.h"
#include "alarms/link_failure.h"
#include "client/translation.h"

namespace qv {

namespace {

// The detail of a cleared alarm whose station was left for another frequency.
constexpr char kRetunedDetail[] = "retuned";

// Returns untranslated marked text, which the caller translates. The trailing empty string is
// reached only for a value outside the listed cases.
const char* LinkFailureCaption(TLinkFailure failure) {
  switch (failure) {
    case TLinkFailure::NoAnswer:
      return TranslatableText("No device of the site answers");
    case TLinkFailure::Refused:
      return TranslatableText("The device refused the connection");
    case TLinkFailure::Unreachable:
      return TranslatableText("The device cannot be reached");
    case TLinkFailure::Silent:
      return TranslatableText("The device sends no data");
    case TLinkFailure::LoginRefused:
      return TranslatableText("The device refused the login");
    case TLinkFailure::Lost:
      return TranslatableText("The connection was lost");
  }
  return "";
}

// Uses one decimal: 12.345 with unit "dB" gives "12.3 dB".
QString Quantity(double value, const char* unit) {
  return QString::number(value, 'f', 1) + u' ' + QString::fromUtf8(unit);
}

QString Title(const TAlarmEvent& event, const QString& siteName) {
  const QString site = siteName.isEmpty() ? Translate("Site %1").arg(event.SiteId) : siteName;
  const QString kind = Translate(AlarmKindCaption(event.Kind));
  return event.State == TAlarmState::Raised ? Translate("%1: %2 alarm").arg(site, kind)
                                            : Translate("%1: %2 alarm cleared").arg(site, kind);
}

QString ValueLine(const TAlarmEvent& event) {
  // There is no value line for kinds without thresholds, or when either number is NaN.
  if (!AlarmKindHasThresholds(event.Kind) || std::isnan(event.Value) || std::isnan(event.Threshold))
    return {};
  const char* unit = AlarmThresholdRange(event.Kind).Unit;
  const char* format = event.State == TAlarmState::Raised
                           ? TranslatableText("Measured %1, raise threshold %2")
                           : TranslatableText("Measured %1, clear threshold %2");
  return Translate(format).arg(Quantity(event.Value, unit), Quantity(event.Threshold, unit));
}

QString DetailLine(const TAlarmEvent& event) {
  // The retuned detail is checked first, so it wins over the reconnect text of the link kind.
  if (event.State == TAlarmState::Cleared) {
    if (event.Detail == QLatin1String(kRetunedDetail))
      return Translate("Another frequency was tuned");
    if (event.Kind == TAlarmKind::Link) return Translate("Connected again");
  }
  // An empty detail gives no line.
  if (event.Detail.isEmpty()) return {};
  switch (event.Kind) {
    case TAlarmKind::Pi:
      return Translate("PI received: %1").arg(event.Detail);
    case TAlarmKind::Ps:
      return Translate("PS received: %1").arg(event.Detail);
    case TAlarmKind::Link:
      // A name that is not a known failure falls through to the raw detail.
      if (const std::optional<TLinkFailure> failure = LinkFailureFromName(event.Detail))
        return Translate(LinkFailureCaption(*failure));
      break;
    default:
      break;
  }
  return event.Detail;
}

}  // namespace

std::optional<TNotification> AlarmNotification(const TAlarmEvent& event, const QString& siteName) {
  // Any other state gives no notice.
  if (event.State != TAlarmState::Raised && event.State != TAlarmState::Cleared)
    return std::nullopt;
  QStringList lines;
  // Converts kHz to MHz with two decimals, so 98500 becomes "98.50 MHz"; a zero or negative
  // frequency gives no line.
  if (event.FrequencyKhz > 0)
    lines << QString::number(event.FrequencyKhz / 1000.0, 'f', 2) + u' ' + Translate("MHz");
  for (const QString& line : {ValueLine(event), DetailLine(event)})
    if (!line.isEmpty()) lines << line;
  TNotification notice;
  // The same site and kind give the same key, so a clear replaces its raise on screen.
  notice.Key = QString::number(event.SiteId) + u'/' + AlarmKindName(event.Kind);
  notice.Title = Title(event, siteName);
  notice.Body = lines.join(u'\n');
  notice.Urgency =
      event.State == TAlarmState::Raised ? TNotifyUrgency::Critical : TNotifyUrgency::Normal;
  return notice;
}

}  // namespace qv
