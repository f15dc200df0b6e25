/*
 * Copies an alarm event's wall time, site, frequency, value and threshold into a history row,
 * naming its kind and state.
 */
#include "supervise/history_event_of.h"

namespace qv {

THistoryEvent HistoryEventOf(const TAlarmEvent& event, const QString& siteName) {
  THistoryEvent e;
  e.TimeMs = event.Time.WallMs;
  e.SiteId = event.SiteId;
  e.SiteName = siteName;
  e.FrequencyKHz = event.FrequencyKhz;
  e.Kind = AlarmKindName(event.Kind);
  e.State = AlarmStateName(event.State);
  e.Value = event.Value;
  e.Threshold = event.Threshold;
  return e;
}

}  // namespace qv
