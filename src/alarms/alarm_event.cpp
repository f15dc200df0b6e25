#include "alarms/alarm_event.h"

#include <array>

namespace qv {

namespace {

constexpr std::array<const char*, 4> kNames = {"raised", "cleared", "acknowledged", "busy"};

}  // namespace

QString AlarmStateName(TAlarmState state) {
  return QString::fromLatin1(kNames[static_cast<size_t>(state)]);
}

std::optional<TAlarmState> AlarmStateFromName(QStringView name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == QLatin1String(kNames[i])) return static_cast<TAlarmState>(i);
  }
  return std::nullopt;
}

}  // namespace qv
