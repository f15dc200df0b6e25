/*
 * Escapes control characters before text reaches a terminal; PrintReport chooses between a JSON
 * line and such an escaped line.
 */
#include "tools/ctl/terminal_text.h"

namespace qvctl {

QString TerminalText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // e.g. ESC (U+001B) becomes "\x1B" and U+0085 becomes "\x85".
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
      out += QStringLiteral("\\x") + QString::number(unsigned(u), 16).rightJustified(2, u'0').toUpper();
    else
      out += c;
  }
  return out;
}

void PrintTextLine(const QString& text, FILE* out) {
  const QByteArray line = TerminalText(text).toUtf8() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), out);
  std::fflush(out);
}

void PrintReport(bool json, const JsonLine& line, const QString& text) {
  if (json)
    line.Print();
  else
    PrintTextLine(text);
}

}  // namespace qvctl
