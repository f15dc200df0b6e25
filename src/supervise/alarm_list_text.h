// How a site in alarm reads in the site list and on its map marker.
#pragma once

#include <QString>
#include <vector>

#include "alarms/alarm_kind.h"

namespace qv {

// "<text> — Alarm: Carrier, RDS" with the kinds' translated captions in the given order; `text`
// alone when `raised` is empty.
QString TranslatedAlarmList(const std::vector<TAlarmKind>& raised, const QString& text);

}  // namespace qv
