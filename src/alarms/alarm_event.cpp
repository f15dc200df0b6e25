/*
 * Converts alarm states to and from their fixed names through the shared name table.
 */
#include "alarms/alarm_event.h"

#include "alarms/enum_names.h"

namespace qv {

namespace {

// Order must follow TAlarmState, since the enum value is the index.
constexpr std::array<const char*, 4> kNames = {"raised", "cleared", "acknowledged", "busy"};

}  // namespace

QString AlarmStateName(TAlarmState state) { return EnumName(kNames, state); }

std::optional<TAlarmState> AlarmStateFromName(QStringView name) {
  return EnumFromName<TAlarmState>(kNames, name);
}

}  // namespace qv
