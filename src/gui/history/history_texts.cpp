/*
 * Turns the names and numbers stored in a history into translated texts. Kind and state names are
 * looked up in the alarm enums and fall back to the stored string when unknown. Values are
 * formatted by the alarm texts, and resolutions and read failures get fixed sentences.
 */
#include "gui/history/history_texts.h"

#include <array>
#include <cmath>

#include "alarms/alarm_event.h"
#include "alarms/alarm_kind.h"
#include "client/translation.h"
#include "supervise/alarm_texts.h"

namespace qv {
namespace {

// By TAlarmState.
constexpr std::array<const char*, 4> kStateCaptions = {
    TranslatableText("Raised"), TranslatableText("Cleared"), TranslatableText("Acknowledged"),
    TranslatableText("Busy")};

}  // namespace

QString HistoryKindCaption(const QString& kind) {
  const std::optional<TAlarmKind> k = AlarmKindFromName(kind);
  return k ? Translate(AlarmKindCaption(*k)) : kind;
}

QString HistoryStateCaption(const QString& state) {
  const std::optional<TAlarmState> s = AlarmStateFromName(state);
  // The array is indexed by the enum's value, so its order must match TAlarmState.
  return s ? Translate(kStateCaptions[size_t(*s)]) : state;
}

QString HistoryEventValue(const QString& kind, double value) {
  const std::optional<TAlarmKind> k = AlarmKindFromName(kind);
  // An unknown kind gets one decimal with no unit, and an empty text when the value is NaN or
  // infinite.
  if (!k) return std::isfinite(value) ? QString::number(value, 'f', 1) : QString();
  // A known kind builds a temporary event so that AlarmValueText chooses the unit and precision.
  TAlarmEvent event;
  event.Kind = *k;
  event.Value = value;
  return AlarmValueText(event);
}

QString HistoryResolutionCaption(THistoryResolution resolution) {
  switch (resolution) {
    case THistoryResolution::hr10s:
      return Translate("10 s");
    case THistoryResolution::hr1min:
      return Translate("1 min");
    case THistoryResolution::hr15min:
      // hr15min breaks out to the shared return after the switch, which also covers any value
      // outside the enumerators.
      break;
  }
  return Translate("15 min");
}

QString HistoryFailureText(const THistoryResult& result, const QString& path) {
  switch (result.Status) {
    case THistoryStatus::Ok:
      return {};
    case THistoryStatus::NotFound:
      return Translate("There is no history yet: the file %1 does not exist.").arg(path);
    case THistoryStatus::Damaged:
      return Translate("The history file %1 is damaged and cannot be read.").arg(path);
    case THistoryStatus::Foreign:
      return Translate("The file %1 is not a history of this program.").arg(path);
    case THistoryStatus::TooNew:
      return Translate("The history file %1 was written by a newer version of this program.")
          .arg(path);
    // Any other status shows the reader's own message.
    default:
      break;
  }
  return Translate("The history cannot be read: %1").arg(result.Message);
}

}  // namespace qv
