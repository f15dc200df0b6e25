/*
 * Brings alarm rules into range for each alarm kind. ClampAlarmConfig walks every kind and
 * replaces its rule with ClampRule's result, using the default rule of that kind as the fallback
 * for a NaN threshold. Times are always clamped; for Pi, Ps and Link only the times are carried
 * over, and On and Off keep the values of a default-constructed TAlarmRule. Other fields of the
 * config are copied unchanged.
 */
#include "alarms/alarm_config.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// NaN is handled first because std::clamp would return it unchanged; any other value is pulled
// into the range, for example 150 for Carrier gives 130.
double ClampThreshold(double value, double fallback, const TAlarmThresholdRange& range) {
  if (std::isnan(value)) return fallback;
  return std::clamp(value, range.Min, range.Max);
}

TAlarmRule ClampRule(TAlarmKind kind, const TAlarmRule& rule, const TAlarmRule& fallback) {
  TAlarmRule clamped;
  clamped.TimeOnMs = std::clamp(rule.TimeOnMs, 0, kMaxAlarmTimeMs);
  clamped.TimeOffMs = std::clamp(rule.TimeOffMs, 0, kMaxAlarmTimeMs);
  if (!AlarmKindHasThresholds(kind)) return clamped;
  const TAlarmThresholdRange range = AlarmThresholdRange(kind);
  clamped.On = ClampThreshold(rule.On, fallback.On, range);
  clamped.Off = ClampThreshold(rule.Off, fallback.Off, range);
  // Keeps Off on the clearing side of On: for a RaisedBelow kind such as Carrier, On 20 and Off 10
  // give Off 20; for Overmodulation, On 80 and Off 90 give Off 80.
  clamped.Off =
      range.RaisedBelow ? std::max(clamped.Off, clamped.On) : std::min(clamped.Off, clamped.On);
  return clamped;
}

}  // namespace

bool AlarmKindHasThresholds(TAlarmKind kind) {
  return kind != TAlarmKind::Pi && kind != TAlarmKind::Ps && kind != TAlarmKind::Link;
}

// Each range gives Min, Max, unit text and whether the alarm is raised below the threshold; the
// kinds without thresholds fall through to a default range, which ClampRule never reads.
TAlarmThresholdRange AlarmThresholdRange(TAlarmKind kind) {
  switch (kind) {
    case TAlarmKind::Carrier:
      return {-20.0, 130.0, "dB\u00B5V", true};
    case TAlarmKind::Overmodulation:
      return {0.0, 100.0, "%", false};
    case TAlarmKind::Pilot:
    case TAlarmKind::Rds:
      return {0.0, 20.0, "kHz", true};
    case TAlarmKind::Silence:
      return {-100.0, 20.0, "dB", true};
    case TAlarmKind::Multipath:
      return {0.0, 100.0, "%", false};
    case TAlarmKind::Pi:
    case TAlarmKind::Ps:
    case TAlarmKind::Link:
      break;
  }
  return {};
}

TAlarmConfig ClampAlarmConfig(const TAlarmConfig& config) {
  // The default rules are built once, as a constexpr, and indexed by AlarmKindIndex like Rules.
  static constexpr std::array<TAlarmRule, kAlarmKindCount> kDefaults = DefaultAlarmRules();
  TAlarmConfig clamped = config;
  for (TAlarmKind kind : kAllAlarmKinds) {
    const auto index = static_cast<size_t>(AlarmKindIndex(kind));
    clamped.Rules[index] = ClampRule(kind, config.Rules[index], kDefaults[index]);
  }
  return clamped;
}

}  // namespace qv
