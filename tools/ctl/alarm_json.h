// Alarm events as qv7300ctl prints them: one JSON line
// {"event":"alarm","kind":"carrier","state":"raised","time":"2026-12-13T18:20:05.250Z",
//  "timeMs":...,"siteId":7,"site":"Hill","freqKHz":98100,"value":12.5,"threshold":30,"detail":""}
// (value and threshold null where the event has none), or a line of text.
#pragma once

#include <QString>

#include "alarms/alarm_event.h"
#include "tools/ctl/json_line.h"

namespace qvctl {

JsonLine AlarmEventJson(const qv::TAlarmEvent& event, const QString& siteName);
QString AlarmEventText(const qv::TAlarmEvent& event, const QString& siteName);

}  // namespace qvctl
