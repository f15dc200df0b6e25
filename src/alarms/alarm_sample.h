// One measurement as the alarm engine needs it, taken from a measurement frame and the RDS
// decoder. Unknown values are NaN (numbers) or empty optionals.
#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

#include "alarms/alarm_event.h"

namespace qv {

struct TAlarmSample {
  static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

  TAlarmTime Time;
  double RfDbuv = kUnknown;
  double MpxKhz = kUnknown;    // total deviation
  double PilotKhz = kUnknown;  // pilot injection
  double RdsKhz = kUnknown;    // RDS injection
  bool RdsPresent = false;     // the frame's RDS flag
  bool Stereo = false;         // the frame's stereo flag
  double LeftDb = kUnknown;
  double RightDb = kUnknown;
  double MultipathPercent = kUnknown;
  std::optional<uint16_t> Pi;  // the PI received, when known
  std::optional<QString> Ps;   // the PS received, when known
};

}  // namespace qv
