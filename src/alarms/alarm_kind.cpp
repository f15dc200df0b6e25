#include "alarms/alarm_kind.h"

#include "alarms/enum_names.h"

namespace qv {

namespace {

constexpr std::array<const char*, kAlarmKindCount> kNames = {
    "carrier", "overmodulation", "pilot", "rds", "pi", "ps", "silence", "multipath", "link",
};

}  // namespace

QString AlarmKindName(TAlarmKind kind) { return EnumName(kNames, kind); }

std::optional<TAlarmKind> AlarmKindFromName(QStringView name) {
  return EnumFromName<TAlarmKind>(kNames, name);
}

}  // namespace qv
