#include "alarms/alarm_kind.h"

namespace qv {

namespace {

constexpr std::array<const char*, kAlarmKindCount> kNames = {
    "carrier", "overmodulation", "pilot", "rds", "pi", "ps", "silence", "multipath", "link",
};

}  // namespace

QString AlarmKindName(TAlarmKind kind) {
  return QString::fromLatin1(kNames[static_cast<size_t>(AlarmKindIndex(kind))]);
}

std::optional<TAlarmKind> AlarmKindFromName(QStringView name) {
  for (TAlarmKind kind : kAllAlarmKinds) {
    if (name == QLatin1String(kNames[static_cast<size_t>(AlarmKindIndex(kind))])) return kind;
  }
  return std::nullopt;
}

}  // namespace qv
