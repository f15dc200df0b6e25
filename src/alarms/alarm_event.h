// What the alarm engine reports: an alarm raised, cleared or acknowledged, or a site found busy.
// One record serves the lamps, JSON output, the history and metrics. The state names are a
// public interface and never change.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <limits>
#include <optional>

#include "alarms/alarm_kind.h"

namespace qv {

enum class TAlarmState {
  Raised,
  Cleared,
  Acknowledged,
  Busy,  // the site is in use by someone else; always of kind link and never an alarm
};

// "raised", "cleared", "acknowledged", "busy".
QString AlarmStateName(TAlarmState state);
std::optional<TAlarmState> AlarmStateFromName(QStringView name);

// A moment as the caller sees it: the wall clock for people and records, the monotonic clock
// for intervals.
struct TAlarmTime {
  int64_t WallMs = 0;  // milliseconds since 1970-01-01 UTC
  int64_t MonoMs = 0;  // milliseconds of a monotonic clock
};

struct TAlarmEvent {
  TAlarmState State = TAlarmState::Raised;
  TAlarmKind Kind = TAlarmKind::Carrier;
  TAlarmTime Time;
  // The measured value that decided (share in % for overmodulation, the higher of left and right
  // for silence) and the threshold it was compared with, in the unit of the kind; NaN where the
  // kind has none and for acknowledged and busy events.
  double Value = std::numeric_limits<double>::quiet_NaN();
  double Threshold = std::numeric_limits<double>::quiet_NaN();
  // The PI (four hex digits) or trimmed PS received for pi and ps, the failure's name for a raised
  // link alarm, "retuned" for an alarm cleared because the station changed; otherwise empty.
  QString Detail;
  int32_t SiteId = 0;        // the directory's group id
  int32_t FrequencyKhz = 0;  // the watched station; 0 when none was set
};

}  // namespace qv
