/*
 * Copies a frame's quantities and flags plus the received PI and PS into an alarm sample, turning
 * non-finite values into TAlarmSample::kUnknown.
 */
#include "supervise/alarm_sample_of.h"

#include <cmath>

namespace qv {
namespace {

double Real(double value) { return std::isfinite(value) ? value : TAlarmSample::kUnknown; }

}  // namespace

TAlarmSample AlarmSampleOf(const TMeasuredFrame& frame, const TRdsTexts& rds, TAlarmTime time) {
  const TFrameQuantities& q = frame.Values;
  TAlarmSample s;
  s.Time = time;
  s.RfDbuv = Real(q[qtRf]);
  s.MpxKhz = Real(q[qtMpx]);
  s.PilotKhz = Real(q[qtPilot]);
  s.RdsKhz = Real(q[qtRds]);
  s.LeftDb = Real(q[qtLeft]);
  s.RightDb = Real(q[qtRight]);
  s.MultipathPercent = Real(q[qtMultipath]);
  s.RdsPresent = frame.RdsPresent;
  s.Stereo = frame.Stereo;
  bool ok = false;
  // Hex text: " 1A2B " gives 0x1A2B, while text that fails to parse or exceeds 0xFFFF leaves Pi
  // unset.
  const uint pi = rds.Pi.trimmed().toUInt(&ok, 16);
  if (ok && pi <= 0xFFFF) s.Pi = static_cast<uint16_t>(pi);
  const QString ps = rds.Ps.trimmed();
  if (!ps.isEmpty()) s.Ps = ps;
  return s;
}

}  // namespace qv
