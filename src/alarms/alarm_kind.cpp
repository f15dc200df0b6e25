/*
 * Gives each alarm kind its fixed name and its caption, both looked up by the kind's index.
 */
#include "alarms/alarm_kind.h"

#include "alarms/enum_names.h"
#include "text/translatable_text.h"

namespace qv {

namespace {

// Order must follow TAlarmKind: EnumName indexes by the value and AlarmKindFromName casts the
// index back.
constexpr std::array<const char*, kAlarmKindCount> kNames = {
    "carrier", "overmodulation", "pilot", "rds", "pi", "ps", "silence", "multipath", "link",
};

// Same order as kNames; these are untranslated literals marked for the catalogue.
constexpr std::array<const char*, kAlarmKindCount> kCaptions = {
    TranslatableText("Carrier"), TranslatableText("Overmodulation"),
    TranslatableText("Pilot"),   TranslatableText("RDS"),
    TranslatableText("PI"),      TranslatableText("PS"),
    TranslatableText("Silence"), TranslatableText("Multipath"),
    TranslatableText("Link"),
};

}  // namespace

const char* AlarmKindCaption(TAlarmKind kind) {
  return kCaptions[static_cast<size_t>(AlarmKindIndex(kind))];
}

QString AlarmKindName(TAlarmKind kind) { return EnumName(kNames, kind); }

std::optional<TAlarmKind> AlarmKindFromName(QStringView name) {
  return EnumFromName<TAlarmKind>(kNames, name);
}

}  // namespace qv
