// The kinds of alarm a site can raise, and their names. The names are a public interface: they
// appear in the settings file, in JSON output, in the history and in metric labels, so they never
// change.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace qv {

enum class TAlarmKind {
  Carrier,
  Overmodulation,
  Pilot,
  Rds,
  Pi,
  Ps,
  Silence,
  Multipath,
  Link,
};

inline constexpr int kAlarmKindCount = 9;

inline constexpr std::array<TAlarmKind, kAlarmKindCount> kAllAlarmKinds = {
    TAlarmKind::Carrier, TAlarmKind::Overmodulation,
    TAlarmKind::Pilot,   TAlarmKind::Rds,
    TAlarmKind::Pi,      TAlarmKind::Ps,
    TAlarmKind::Silence, TAlarmKind::Multipath,
    TAlarmKind::Link,
};

// Position of `kind` in kAllAlarmKinds, 0..kAlarmKindCount-1.
inline constexpr int AlarmKindIndex(TAlarmKind kind) { return static_cast<int>(kind); }

// "carrier", "overmodulation", "pilot", "rds", "pi", "ps", "silence", "multipath", "link".
QString AlarmKindName(TAlarmKind kind);

// The kind of an exact (case-sensitive) name; nothing for any other text.
std::optional<TAlarmKind> AlarmKindFromName(QStringView name);
// The kind's caption for people ("Carrier", "Overmodulation", ...): an untranslated literal
// marked for the catalogue; pass it to Translate where it is shown.
const char* AlarmKindCaption(TAlarmKind kind);

}  // namespace qv
