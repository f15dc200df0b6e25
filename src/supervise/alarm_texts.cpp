#include "supervise/alarm_texts.h"

#include <QDateTime>
#include <cmath>

#include "client/translation.h"
#include "text/translatable_text.h"

namespace qv {
namespace {

QString Unit(TAlarmKind kind) {
  switch (kind) {
    case TAlarmKind::Carrier:
      return QStringLiteral("dB\u00b5V");
    case TAlarmKind::Pilot:
    case TAlarmKind::Rds:
      return QStringLiteral("kHz");
    case TAlarmKind::Silence:
      return QStringLiteral("dB");
    case TAlarmKind::Overmodulation:
    case TAlarmKind::Multipath:
      return QStringLiteral("%");
    default:
      return {};
  }
}

QString Quantity(TAlarmKind kind, double value) {
  if (!std::isfinite(value)) return {};
  return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(Unit(kind)).trimmed();
}

}  // namespace

QString TranslatedAlarmState(TAlarmState state) {
  static constexpr const char* kStates[] = {TranslatableText("raised"), TranslatableText("cleared"),
                                            TranslatableText("acknowledged"),
                                            TranslatableText("busy")};
  return Translate(kStates[static_cast<int>(state)]);
}

QString AlarmValueText(const TAlarmEvent& event) {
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
