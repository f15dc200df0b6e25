/*
 * Builds one JSON object as text: each Add writes a comma when needed, the quoted key and the
 * value into body_, and Text wraps body_ in braces, so keys keep the order of the calls and a
 * repeated key is written twice.
 */
#include "tools/ctl/json_line.h"

#include <cmath>

namespace qvctl {

QByteArray JsonLine::Quote(const QString& text) {
  QByteArray out = "\"";
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    switch (u) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
          out += QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
        } else {
          out += QString(c).toUtf8();
        }
    }
  }
  return out + "\"";
}

void JsonLine::Key(const char* key) {
  // The comma goes before every key but the first, so an object with no keys is "{}".
  if (!body_.isEmpty()) body_ += ',';
  body_ += Quote(QString::fromUtf8(key)) + ':';
}

JsonLine& JsonLine::Add(const char* key, const QString& value) {
  Key(key);
  body_ += Quote(value);
  return *this;
}

JsonLine& JsonLine::Add(const char* key, long long value) {
  Key(key);
  body_ += QByteArray::number(value);
  return *this;
}

JsonLine& JsonLine::Add(const char* key, double value) {
  Key(key);
  // Seven significant digits; NaN and the infinities have no JSON form and are written as null.
  body_ += std::isfinite(value) ? QByteArray::number(value, 'g', 7) : QByteArray("null");
  return *this;
}

JsonLine& JsonLine::Add(const char* key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::AddRaw(const char* key, const QByteArray& json) {
  Key(key);
  body_ += json;
  return *this;
}

void JsonLine::Print(FILE* out) const {
  const QByteArray line = Text() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), out);
  std::fflush(out);
}

}  // namespace qvctl
