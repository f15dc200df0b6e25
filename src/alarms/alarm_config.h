// The alarm rules: for every kind a threshold that raises, one that clears, and how long each
// condition must hold. A plain value type; a default-constructed TAlarmConfig holds the defaults.
#pragma once

#include <array>
#include <cstdint>

#include "alarms/alarm_kind.h"

namespace qv {

struct TAlarmRule {
  double On = 0;          // raise threshold, in the unit of AlarmThresholdRange(kind)
  double Off = 0;         // clear threshold, same unit
  int32_t TimeOnMs = 0;   // observed time the raise condition must hold
  int32_t TimeOffMs = 0;  // observed time the clear condition must hold

  friend bool operator==(const TAlarmRule&, const TAlarmRule&) = default;
};

// Limits of a kind's thresholds. Kinds without thresholds (pi, ps, link) have an empty unit and
// the range 0..0.
struct TAlarmThresholdRange {
  double Min = 0;
  double Max = 0;
  const char* Unit = "";    // "dBµV", "%", "kHz" or "dB" (UTF-8)
  bool RaisedBelow = true;  // raised below On and cleared at Off >= On; otherwise the reverse
};

inline constexpr int32_t kMaxAlarmTimeMs = 3600 * 1000;

// Whether the kind compares a measured value with thresholds.
bool AlarmKindHasThresholds(TAlarmKind kind);
TAlarmThresholdRange AlarmThresholdRange(TAlarmKind kind);

inline constexpr std::array<TAlarmRule, kAlarmKindCount> DefaultAlarmRules() {
  return {{
      {30.0, 35.0, 10000, 10000},   // carrier: RF in dBµV
      {5.0, 2.0, 10000, 30000},     // overmodulation: share of MPX above 75 kHz, %
      {4.0, 5.0, 10000, 10000},     // pilot: kHz
      {1.0, 1.5, 10000, 10000},     // rds: injection in kHz
      {0.0, 0.0, 10000, 10000},     // pi
      {0.0, 0.0, 30000, 10000},     // ps
      {-30.0, -25.0, 30000, 5000},  // silence: left and right in dB
      {30.0, 20.0, 60000, 30000},   // multipath: %
      {0.0, 0.0, 0, 0},             // link
  }};
}

struct TAlarmConfig {
  std::array<TAlarmRule, kAlarmKindCount> Rules = DefaultAlarmRules();
  bool Notifications = true;  // desktop notifications of raised and cleared alarms

  TAlarmRule& Rule(TAlarmKind kind) { return Rules[static_cast<size_t>(AlarmKindIndex(kind))]; }
  const TAlarmRule& Rule(TAlarmKind kind) const {
    return Rules[static_cast<size_t>(AlarmKindIndex(kind))];
  }

  friend bool operator==(const TAlarmConfig&, const TAlarmConfig&) = default;
};

// The config with every value made usable: a NaN threshold takes its default, thresholds and
// times are clamped to their ranges, a clear threshold on the raising side of the raise
// threshold is moved onto it, and kinds without thresholds get 0 for both. Applying it twice
// changes nothing more.
TAlarmConfig ClampAlarmConfig(const TAlarmConfig& config);

}  // namespace qv
