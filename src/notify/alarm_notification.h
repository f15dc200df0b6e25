// The desktop notice of an alarm event: a translated title naming the site and the kind, and a
// body with the station's frequency (MHz), the measured value and the threshold with their units,
// or the event's detail where the kind has no value. Pure; call after the translation is set up.
#pragma once

#include <QString>
#include <optional>

#include "alarms/alarm_event.h"
#include "notify/notification.h"

namespace qv {

// The notice of a raised (critical) or cleared (normal) alarm; nothing for acknowledged and
// busy events, which are not announced. `siteName` is the directory's display name of the site;
// when it is empty the title names the site by its id.
std::optional<TNotification> AlarmNotification(const TAlarmEvent& event, const QString& siteName);

}  // namespace qv
