/*
 * Builds each event line by hand so keys keep the caller's order and repeated keys are kept. Each
 * key and value goes through QJsonDocument for quoting and escaping.
 */
#include "tools/sim/event_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace qvsim {

namespace {
// The compact JSON text of one value.
QByteArray ValueText(const QJsonValue& v) {
  // QJsonDocument cannot write a bare value, so the value is wrapped in a one-element array and
  // the brackets are cut off: ["a\"b"] becomes "a\"b".
  const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}
}  // namespace

void EmitEvent(std::initializer_list<EventField> fields) {
  QByteArray line = "{";
  for (const EventField& f : fields) {
    // A comma goes before every field except the first.
    if (line.size() > 1) line += ',';
    line += ValueText(QString::fromLatin1(f.first)) + ':' + ValueText(f.second);
  }
  line += "}\n";
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
}

}  // namespace qvsim
