/*
 * Turns an alarm event and the name of its site into the two output forms of qv7300ctl: a JSON
 * line or a line of text. Both forms take the kind and state names from the shared alarm texts.
 * The JSON form carries the wall time twice: as UTC text and as milliseconds.
 */
#include "tools/ctl/alarm_json.h"

#include "supervise/alarm_texts.h"
#include "tools/ctl/time_arg.h"

namespace qvctl {

using namespace qv;

// The keys are added in a fixed order, and that order is the order they appear in the line.
JsonLine AlarmEventJson(const TAlarmEvent& event, const QString& siteName) {
  JsonLine line;
  line.Add("event", "alarm")
      .Add("kind", AlarmKindName(event.Kind))
      .Add("state", AlarmStateName(event.State))
      .Add("time", UtcTimeText(event.Time.WallMs))
      .Add("timeMs", static_cast<long long>(event.Time.WallMs))
      .Add("siteId", event.SiteId)
      .Add("site", siteName)
      .Add("freqKHz", event.FrequencyKhz)
      .Add("value", event.Value)
      .Add("threshold", event.Threshold)
      .Add("detail", event.Detail);
  return line;
}

QString AlarmEventText(const TAlarmEvent& event, const QString& siteName) {
  // The two-argument arg fills %1 and %2 (kind and state). The next two calls fill %3 with the
  // frequency and %4 with the site name. The result reads like "alarm carrier raised at 98100 kHz,
  // Hill".
  QString text = QStringLiteral("alarm %1 %2 at %3 kHz, %4")
                     .arg(AlarmKindName(event.Kind), AlarmStateName(event.State))
                     .arg(event.FrequencyKhz)
                     .arg(siteName);
  // The value and threshold parts are appended only when their helper returns non-empty text, so
  // events without them end after the site name.
  const QString value = AlarmValueText(event);
  if (!value.isEmpty()) text += QStringLiteral(": ") + value;
  const QString threshold = AlarmThresholdText(event);
  if (!threshold.isEmpty()) text += QStringLiteral(" (threshold %1)").arg(threshold);
  return text;
}

}  // namespace qvctl
