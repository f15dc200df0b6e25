// Texts of alarm events for people: the state, the value with its unit, the time.
#pragma once

#include <QString>

#include "alarms/alarm_event.h"

namespace qv {

// The state, translated: "raised", "cleared", "acknowledged", "busy".
QString TranslatedAlarmState(TAlarmState state);
// The decisive value with its unit ("12.0 dBµV", "7.5 %"), the received PI or PS, or the failure's
// name; empty when the event has none.
QString AlarmValueText(const TAlarmEvent& event);
// The threshold with its unit; empty when the event has none.
QString AlarmThresholdText(const TAlarmEvent& event);
// Local time "yyyy-MM-dd HH:mm:ss" of a wall time in ms since the epoch.
QString AlarmTimeText(int64_t wallMs);

}  // namespace qv
