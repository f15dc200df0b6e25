// The [Alarms] section of the settings file: for every alarm kind "<Kind>On" and "<Kind>Off"
// (thresholds, for the kinds that have them) and "<Kind>TimeOn" and "<Kind>TimeOff" (seconds),
// where <Kind> is the kind's name with a capital first letter ("CarrierOn", "RdsTimeOff"), and
// "Notifications". Used by the settings store only.
#pragma once

#include <SimpleIni.h>

#include <string_view>

#include "alarms/alarm_config.h"

namespace qv {

inline constexpr char kAlarmSection[] = "Alarms";

// Fills config from the section: a missing key or one that does not parse keeps its default;
// the result is clamped (ClampAlarmConfig).
void LoadAlarmSection(const CSimpleIniA& ini, std::string_view separator, TAlarmConfig& config);

// Writes every key of the clamped config when the file has the section or the config differs
// from the defaults, so a file that never had alarm settings gets no section. False when a value
// could not be set.
bool SaveAlarmSection(CSimpleIniA& ini, std::string_view separator, const TAlarmConfig& config);

}  // namespace qv
