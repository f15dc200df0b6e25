/*
 * Formats alarm events for display: state names, values and thresholds with one decimal and the
 * kind's unit, and local wall-clock times.
 */
#include "supervise/alarm_texts.h"

#include <QDateTime>
#include <cmath>

#include "alarms/alarm_config.h"
#include "client/translation.h"
#include "text/translatable_text.h"

namespace qv {
namespace {

QString Quantity(TAlarmKind kind, double value) {
  if (!std::isfinite(value)) return {};
  const QString unit =
      AlarmKindHasThresholds(kind) ? QString::fromUtf8(AlarmThresholdRange(kind).Unit) : QString();
  // Kinds without thresholds have no unit; trimmed() then drops the trailing space, so 12 reads
  // "12.0".
  return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(unit).trimmed();
}

}  // namespace

QString TranslatedAlarmState(TAlarmState state) {
  static constexpr const char* kStates[] = {TranslatableText("raised"), TranslatableText("cleared"),
                                            TranslatableText("acknowledged"),
                                            TranslatableText("busy")};
  // Indexes by the enum value, so the array follows TAlarmState's order.
  return Translate(kStates[static_cast<int>(state)]);
}

QString AlarmValueText(const TAlarmEvent& event) {
  // A non-empty Detail text takes the place of the numeric value.
  if (!event.Detail.isEmpty()) return event.Detail;
  return Quantity(event.Kind, event.Value);
}

QString AlarmThresholdText(const TAlarmEvent& event) {
  return Quantity(event.Kind, event.Threshold);
}

QString AlarmTimeText(int64_t wallMs) {
  return QDateTime::fromMSecsSinceEpoch(wallMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace qv
