// An alarm event as the history stores it: the kind's name, the state's name ("busy" for a busy
// site, of kind "link"), NaN value or threshold as they are.
#pragma once

#include "alarms/alarm_event.h"
#include "history/history_types.h"

namespace qv {

THistoryEvent HistoryEventOf(const TAlarmEvent& event, const QString& siteName);

}  // namespace qv
