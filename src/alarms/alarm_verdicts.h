// Judging one sample against one rule. Pure functions; the engine adds validity, expectations
// and time. NaN values give Hold: an unknown value never raises or clears anything.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "alarms/alarm_config.h"
#include "alarms/alarm_sample.h"
#include "alarms/hysteresis.h"
#include "alarms/pi_pattern.h"

namespace qv {

// Measurements above this multipath (%) are not valid.
inline constexpr double kMaxValidMultipathPercent = 50.0;

// The sample with every value outside what a device can measure replaced by NaN: RF −50..200 dBµV,
// deviation 0..500 kHz, pilot and RDS injection 0..100 kHz, audio levels −200..50 dB, multipath
// 0..100 %.
TAlarmSample PlausibleSample(const TAlarmSample& sample);

// Whether the audio and RDS measurements mean anything: RF known and at or above the carrier's
// raise threshold, multipath known and at most kMaxValidMultipathPercent.
bool IsValidMeasurement(const TAlarmSample& sample, double carrierOnDbuv);

// Fault below On, Good at or above Off (carrier, pilot).
TVerdict JudgeBelow(double value, const TAlarmRule& rule);
// Fault above On, Good at or below Off (multipath).
TVerdict JudgeAbove(double value, const TAlarmRule& rule);
// Fault above On, Good below Off (overmodulation share); Hold without a share.
TVerdict JudgeOvermodulation(std::optional<double> sharePercent, const TAlarmRule& rule);
// Fault without the RDS flag or with injection below On; Good with the flag and injection at or
// above Off.
TVerdict JudgeRds(bool present, double injectionKhz, const TAlarmRule& rule);
// Fault with both levels below On; Good with either at or above Off.
TVerdict JudgeSilence(double leftDb, double rightDb, const TAlarmRule& rule);
// Hold while no PI was received.
TVerdict JudgePi(std::optional<uint16_t> pi, const TPiPattern& expected);
// Both compared without spaces at either end; Hold while no PS was received.
TVerdict JudgePs(const std::optional<QString>& ps, const QString& expected);

}  // namespace qv
