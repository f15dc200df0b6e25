/*
 * Pure judgements of one sample against one rule, plus the plausibility filter and validity test
 * the engine applies before judging.
 */
#include "alarms/alarm_verdicts.h"

#include <cmath>

namespace qv {

namespace {

// Bounds are inclusive, and a NaN fails both comparisons, so it stays unknown.
double Plausible(double value, double min, double max) {
  return value >= min && value <= max ? value : TAlarmSample::kUnknown;
}

}  // namespace

TAlarmSample PlausibleSample(const TAlarmSample& sample) {
  TAlarmSample s = sample;
  s.RfDbuv = Plausible(s.RfDbuv, -50.0, 200.0);
  s.MpxKhz = Plausible(s.MpxKhz, 0.0, 500.0);
  s.PilotKhz = Plausible(s.PilotKhz, 0.0, 100.0);
  s.RdsKhz = Plausible(s.RdsKhz, 0.0, 100.0);
  s.LeftDb = Plausible(s.LeftDb, -200.0, 50.0);
  s.RightDb = Plausible(s.RightDb, -200.0, 50.0);
  s.MultipathPercent = Plausible(s.MultipathPercent, 0.0, 100.0);
  return s;
}

bool IsValidMeasurement(const TAlarmSample& sample, double carrierOnDbuv) {
  // NaN RF or multipath makes the sample invalid. With the default carrier On of 30 dBµV, RF 29.9
  // is invalid.
  return sample.RfDbuv >= carrierOnDbuv && sample.MultipathPercent <= kMaxValidMultipathPercent;
}

// Carrier On 30, Off 35: 29 gives Fault, 32 Between, 35 Good.
TVerdict JudgeBelow(double value, const TAlarmRule& rule) {
  if (std::isnan(value)) return TVerdict::Hold;
  if (value < rule.On) return TVerdict::Fault;
  return value >= rule.Off ? TVerdict::Good : TVerdict::Between;
}

// Multipath On 30, Off 20: 31 gives Fault, 25 Between, 20 Good.
TVerdict JudgeAbove(double value, const TAlarmRule& rule) {
  if (std::isnan(value)) return TVerdict::Hold;
  if (value > rule.On) return TVerdict::Fault;
  return value <= rule.Off ? TVerdict::Good : TVerdict::Between;
}

TVerdict JudgeOvermodulation(std::optional<double> sharePercent, const TAlarmRule& rule) {
  if (!sharePercent) return TVerdict::Hold;
  if (*sharePercent > rule.On) return TVerdict::Fault;
  // Strictly below Off: with Off 2, a share of exactly 2 % is Between.
  return *sharePercent < rule.Off ? TVerdict::Good : TVerdict::Between;
}

TVerdict JudgeRds(bool present, double injectionKhz, const TAlarmRule& rule) {
  if (std::isnan(injectionKhz)) return TVerdict::Hold;
  // NaN injection is checked first, so a missing flag faults only while injection is known.
  if (!present || injectionKhz < rule.On) return TVerdict::Fault;
  return injectionKhz >= rule.Off ? TVerdict::Good : TVerdict::Between;
}

TVerdict JudgeSilence(double leftDb, double rightDb, const TAlarmRule& rule) {
  if (std::isnan(leftDb) || std::isnan(rightDb)) return TVerdict::Hold;
  // On −30, Off −25: left −40 and right −28 give Between, because only one is below On and neither
  // reaches Off.
  if (leftDb < rule.On && rightDb < rule.On) return TVerdict::Fault;
  return leftDb >= rule.Off || rightDb >= rule.Off ? TVerdict::Good : TVerdict::Between;
}

TVerdict JudgePi(std::optional<uint16_t> pi, const TPiPattern& expected) {
  if (!pi) return TVerdict::Hold;
  return expected.Matches(*pi) ? TVerdict::Good : TVerdict::Fault;
}

TVerdict JudgePs(const std::optional<QString>& ps, const QString& expected) {
  if (!ps) return TVerdict::Hold;
  // Spaces at either end are ignored on both sides.
  return ps->trimmed() == expected.trimmed() ? TVerdict::Good : TVerdict::Fault;
}

}  // namespace qv
