/*
 * Reads and writes the alarm rules of TAlarmConfig as keys of one ini section. KeyStem builds each
 * key prefix from the alarm kind's name. TSectionReader looks a key up in that section and parses
 * it only when it is present. LoadAlarmSection and SaveAlarmSection walk kAllAlarmKinds in the
 * same order with the same keys. Times are held in milliseconds in the record but stored as
 * seconds in the file, and both directions clamp the config with ClampAlarmConfig.
 */
#include "settings/alarm_section.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "settings/ini_values.h"

namespace qv {

namespace {

std::string KeyStem(TAlarmKind kind) {
  std::string stem = AlarmKindName(kind).toStdString();
  // Only the first character is raised to upper case; the cast to unsigned char keeps toupper
  // defined for bytes above 127.
  stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
  return stem;
}

int32_t SecondsToMs(double seconds) {
  const double limit = static_cast<double>(kMaxAlarmTimeMs) / 1000.0;
  // Seconds are clamped to 0..kMaxAlarmTimeMs/1000 before scaling and rounding, e.g. 2.5 gives
  // 2500 ms, -3 gives 0 and 0.0004 rounds to 0.
  return static_cast<int32_t>(std::llround(std::clamp(seconds, 0.0, limit) * 1000.0));
}

class TSectionReader {
 public:
  TSectionReader(const CSimpleIniA& ini, std::string_view separator)
      : ini_(ini), separator_(separator) {}

  void Read(const std::string& key, double& field) const {
    if (const char* raw = Value(key)) field = ParseIniFloat(raw, separator_).value_or(field);
  }
  // A value that does not parse leaves ms as it was rather than zeroing it.
  void ReadSeconds(const std::string& key, int32_t& ms) const {
    if (const char* raw = Value(key)) {
      if (const std::optional<double> seconds = ParseIniFloat(raw, separator_))
        ms = SecondsToMs(*seconds);
    }
  }
  void Read(const std::string& key, bool& field) const {
    if (const char* raw = Value(key)) field = ParseIniBoolean(raw).value_or(field);
  }

 private:
  const char* Value(const std::string& key) const {
    return ini_.GetValue(kAlarmSection, key.c_str(), nullptr);
  }

  const CSimpleIniA& ini_;
  std::string_view separator_;
};

}  // namespace

void LoadAlarmSection(const CSimpleIniA& ini, std::string_view separator, TAlarmConfig& config) {
  const TSectionReader reader(ini, separator);
  for (TAlarmKind kind : kAllAlarmKinds) {
    const std::string stem = KeyStem(kind);
    TAlarmRule& rule = config.Rule(kind);
    if (AlarmKindHasThresholds(kind)) {
      reader.Read(stem + "On", rule.On);
      reader.Read(stem + "Off", rule.Off);
    }
    reader.ReadSeconds(stem + "TimeOn", rule.TimeOnMs);
    reader.ReadSeconds(stem + "TimeOff", rule.TimeOffMs);
  }
  reader.Read("Notifications", config.Notifications);
  config = ClampAlarmConfig(config);
}

bool SaveAlarmSection(CSimpleIniA& ini, std::string_view separator, const TAlarmConfig& config) {
  const TAlarmConfig stored = ClampAlarmConfig(config);
  if (!ini.GetSection(kAlarmSection) && stored == TAlarmConfig()) return true;
  bool ok = true;
  const auto set = [&](const std::string& key, const std::string& value) {
    // SetValue is evaluated before && ok, so every later key is still written after a failure; ok
    // only records that one happened.
    ok = ini.SetValue(kAlarmSection, key.c_str(), value.c_str()) >= 0 && ok;
  };
  for (TAlarmKind kind : kAllAlarmKinds) {
    const std::string stem = KeyStem(kind);
    const TAlarmRule& rule = stored.Rule(kind);
    // Threshold keys are written only for kinds that have thresholds, matching what
    // LoadAlarmSection reads.
    if (AlarmKindHasThresholds(kind)) {
      set(stem + "On", FormatIniFloat(rule.On, separator));
      set(stem + "Off", FormatIniFloat(rule.Off, separator));
    }
    set(stem + "TimeOn", FormatIniFloat(rule.TimeOnMs / 1000.0, separator));
    set(stem + "TimeOff", FormatIniFloat(rule.TimeOffMs / 1000.0, separator));
  }
  set("Notifications", FormatIniBoolean(stored.Notifications));
  return ok;
}

}  // namespace qv
