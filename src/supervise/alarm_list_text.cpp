/*
 * Appends the translated captions of the raised alarm kinds, comma-joined in the given order, to a
 * site's text.
 */
#include "supervise/alarm_list_text.h"

#include <QStringList>

#include "client/translation.h"

namespace qv {

QString TranslatedAlarmList(const std::vector<TAlarmKind>& raised, const QString& text) {
  if (raised.empty()) return text;
  QStringList captions;
  for (const TAlarmKind kind : raised) captions << Translate(AlarmKindCaption(kind));
  return QStringLiteral("%1 \u2014 %2: %3").arg(text, Translate("Alarm"), captions.join(u", "));
}

}  // namespace qv
