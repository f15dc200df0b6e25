/*
 * Converts between text and Windows-1252 bytes with one table for 0x80..0x9F, all other bytes
 * equalling their code points. Slots left at 0 map to their own C1 control both ways, so every
 * byte survives FromWindows1252 followed by ToWindows1252.
 */
#include "tools/sim/windows1252.h"

#include <QStringDecoder>
#include <iterator>

namespace qvsim {
namespace {

// The characters of the bytes 0x80..0x9F (Microsoft's published table); 0 where undefined.
constexpr char16_t kRow8And9[32] = {
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178'};

char ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (size_t i = 0; i < std::size(kRow8And9); ++i) {
    const bool undefinedByte = kRow8And9[i] == 0 && c == 0x80 + i;
    if (kRow8And9[i] == c || undefinedByte) return char(0x80 + i);
  }
  return '?';
}

}  // namespace

QByteArray ToWindows1252(const QString& text) {
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A surrogate pair is one character, written as a single '?' with its low half skipped.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    bytes.append(c.isSurrogate() ? '?' : ByteOf(c.unicode()));
  }
  return bytes;
}

QString FromWindows1252(const QByteArray& bytes) {
  QString text;
  for (const char b : bytes) {
    const auto u = uchar(b);
    const char16_t mapped = u >= 0x80 && u < 0xA0 ? kRow8And9[u - 0x80] : 0;
    text.append(QChar(mapped ? mapped : char16_t(u)));
  }
  return text;
}

QByteArray PasswordFromFileLine(const QByteArray& line) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(line);
  // hasError is checked after the whole line has been decoded, so any invalid sequence keeps the
  // original bytes.
  return utf8.hasError() ? line : ToWindows1252(text);
}

}  // namespace qvsim
