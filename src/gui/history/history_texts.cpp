#include "gui/history/history_texts.h"

#include <QDateTime>
#include <array>
#include <cmath>

#include "alarms/alarm_event.h"
#include "alarms/alarm_kind.h"
#include "client/translation.h"

namespace qv {
namespace {

struct TKindText {
  const char* Caption;
  const char* Unit;  // empty: the kind has no value
};

// By TAlarmKind.
constexpr std::array<TKindText, kAlarmKindCount> kKindTexts = {{
    {TranslatableText("Carrier"), "dBµV"},
    {TranslatableText("Overmodulation"), "%"},
    {TranslatableText("Pilot"), "kHz"},
    {TranslatableText("RDS"), "kHz"},
    {TranslatableText("PI"), ""},
    {TranslatableText("PS"), ""},
    {TranslatableText("Silence"), "dB"},
    {TranslatableText("Multipath"), "%"},
    {TranslatableText("Link"), ""},
}};

// By TAlarmState.
constexpr std::array<const char*, 4> kStateCaptions = {
    TranslatableText("Raised"), TranslatableText("Cleared"), TranslatableText("Acknowledged"),
    TranslatableText("Busy")};

}  // namespace

QString HistoryKindCaption(const QString& kind) {
  const std::optional<TAlarmKind> k = AlarmKindFromName(kind);
  return k ? Translate(kKindTexts[size_t(AlarmKindIndex(*k))].Caption) : kind;
}

QString HistoryStateCaption(const QString& state) {
  const std::optional<TAlarmState> s = AlarmStateFromName(state);
  return s ? Translate(kStateCaptions[size_t(*s)]) : state;
}

QString HistoryEventValue(const QString& kind, double value) {
  if (!std::isfinite(value)) return {};
  const std::optional<TAlarmKind> k = AlarmKindFromName(kind);
  const QString number = QString::number(value, 'f', 2);
  const char* unit = k ? kKindTexts[size_t(AlarmKindIndex(*k))].Unit : "";
  return *unit ? number + u' ' + QString::fromUtf8(unit) : number;
}

QString HistoryResolutionCaption(THistoryResolution resolution) {
  switch (resolution) {
    case THistoryResolution::hr10s:
      return Translate("10 s");
    case THistoryResolution::hr1min:
      return Translate("1 min");
    case THistoryResolution::hr15min:
      break;
  }
  return Translate("15 min");
}

QString HistoryLocalTime(int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
    default:
      break;
  }
  return Translate("The history cannot be read: %1").arg(result.Message);
}

}  // namespace qv
