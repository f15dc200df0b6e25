#include "audio/icy_bytes.h"

namespace qv {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

qsizetype FindNoCase(QByteArrayView bytes, QByteArrayView key) {
  if (key.isEmpty() || bytes.size() < key.size()) return -1;
  for (qsizetype i = 0; i + key.size() <= bytes.size(); ++i) {
    qsizetype k = 0;
    while (k < key.size() && AsciiUpper(bytes[i + k]) == AsciiUpper(key[k])) ++k;
    if (k == key.size()) return i;
  }
  return -1;
}

// Players read a block as a C string of key='value'; pairs: a zero byte ends the text and a
// value ends at the first "';" (some players at the first ';'). A title from the air holding
// either could end the title early and append fields of its own, so a ';' becomes a ',' and a
// control byte a space; a quote alone can no longer end the value and stays.
QByteArray SafeTitle(QByteArrayView title) {
  QByteArray safe = title.toByteArray();
  for (char& c : safe) {
    if (c == ';')
      c = ',';
    else if (uchar(c) < 0x20)
      c = ' ';
  }
  return safe;
}

}  // namespace

qsizetype FindPattern(QByteArrayView bytes, QByteArrayView pattern, qsizetype start) {
  if (bytes.isEmpty() || start < 0 || start >= bytes.size() || bytes.size() < pattern.size())
    return -1;
  if (pattern.isEmpty()) return start;
  for (qsizetype i = start; i + pattern.size() <= bytes.size(); ++i) {
    if (bytes.sliced(i, pattern.size()) == pattern) return i;
  }
  return -1;
}

QList<QByteArray> SplitLines(QByteArrayView bytes, QByteArrayView separator) {
  QList<QByteArray> lines;
  if (separator.isEmpty()) return lines;
  qsizetype from = 0;
  bool found = false;
  for (;;) {
    const qsizetype at = FindPattern(bytes, separator, from);
    if (at < 0) break;
    found = true;
    if (at > from) lines.append(bytes.sliced(from, at - from).toByteArray());
    from = at + separator.size();
  }
  if (found && from < bytes.size()) lines.append(bytes.sliced(from).toByteArray());
  return lines;
}

QByteArray HeaderValue(QByteArrayView bytes, QByteArrayView key) {
  const qsizetype at = FindNoCase(bytes, key);
  if (at < 0) return {};
  const qsizetype valueStart = at + key.size();
  const qsizetype cr = bytes.indexOf('\r', at);
  if (cr < valueStart) return {};
  return bytes.sliced(valueStart, cr - valueStart).toByteArray();
}

QByteArray BuildMetadataBlock(QByteArrayView title) {
  if (title.isEmpty()) return QByteArray(1, '\0');
  QByteArray text = "StreamTitle='";
  text += SafeTitle(title.first(std::min(title.size(), kMaxMetadataTitle)));
  text += "';";
  const qsizetype length = text.size();
  const qsizetype padded = (length + 15) / 16 * 16;
  QByteArray block(padded + 1, '\0');
  block[0] = char(padded / 16);
  const qsizetype copied = length == padded ? length - 1 : length;
  std::copy_n(text.constData(), copied, block.data() + 1);
  return block;
}

}  // namespace qv
