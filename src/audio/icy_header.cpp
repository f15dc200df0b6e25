/*
 * Parses the device's stream header into fields and writes the fixed header sent to each player.
 * Parse splits the raw bytes into CR LF lines and maps upper-cased keys to fields, with numbers
 * read by DecimalOrZero. Clone reparses RawBytes, so field changes made after parsing do not carry
 * over to the copy.
 */
#include "audio/icy_header.h"

#include <limits>

#include "audio/icy_bytes.h"

namespace qv {
namespace {

// Blanks and control characters at either end are removed.
QByteArray TrimBlanks(QByteArrayView text) {
  // Any byte at or below space counts as blank here.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && uint8_t(text[begin]) <= ' ') ++begin;
  while (end > begin && uint8_t(text[end - 1]) <= ' ') --end;
  return text.sliced(begin, end - begin).toByteArray();
}

int32_t DecimalOrZero(QByteArrayView text) {
  qsizetype i = 0;
  bool negative = false;
  // One leading sign is accepted; a text that is empty or only a sign reads as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // The bound is one above int32 max, so "-2147483648" is accepted while its magnitude is
    // collected; any longer run returns 0 before int64 could overflow.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  // "2147483648" passes the loop but is rejected here, so it reads as 0.
  if (value > std::numeric_limits<int32_t>::max()) return 0;
  return int32_t(value);
}

}  // namespace

void TIcyHeader::Reset() {
  StatusLine.clear();
  ContentType.clear();
  StationName.clear();
  Genre.clear();
  Url.clear();
  Irc.clear();
  Icq.clear();
  Aim.clear();
  Public = 0;
  Bitrate = 0;
  MetaInterval = 0;
}

void TIcyHeader::Parse(QByteArrayView bytes) {
  Reset();
  RawBytes = bytes.toByteArray();
  for (const QByteArray& line : SplitLines(bytes, "\r\n")) {
    const qsizetype colon = line.indexOf(':');
    QByteArray key;
    QByteArray value;
    if (colon >= 0) {
      // The key keeps any blanks before the colon, so "ICY-BR :128" matches no field.
      key = line.first(colon).toUpper();
      value = TrimBlanks(QByteArrayView(line).sliced(colon + 1));
    } else {
      key = line.toUpper();
      value = line;
    }
    // Checked on every line, so a later line holding "200 OK" replaces an earlier status line.
    if (key.contains("200 OK")) StatusLine = key;
    if (key == "CONTENT-TYPE")
      ContentType = value.toUpper();
    else if (key == "ICY-NAME")
      StationName = value;
    else if (key == "ICY-GENRE")
      Genre = value;
    else if (key == "ICY-URL")
      Url = value;
    else if (key == "ICY-IRC")
      Irc = value;
    else if (key == "ICY-ICQ")
      Icq = value;
    else if (key == "ICY-AIM")
      Aim = value;
    else if (key == "ICY-PUB")
      Public = DecimalOrZero(value);
    else if (key == "ICY-BR")
      Bitrate = DecimalOrZero(value);
    else if (key == "ICY-METAINT")
      MetaInterval = DecimalOrZero(value);
  }
}

bool TIcyHeader::IsOK() const { return StatusLine.contains("200 OK"); }

TIcyHeader TIcyHeader::Clone() const {
  TIcyHeader copy;
  copy.Parse(RawBytes);
  return copy;
}

QByteArray TIcyHeader::BuildResponse() const {
  QByteArray out;
  const auto line = [&out](const char* key, const QByteArray& value) {
    out += key;
    out += value;
    out += "\r\n";
  };
  out += "ICY 200 OK\r\n";
  line("CONTENT-TYPE:", ContentType);
  line("ICY-NAME:", StationName);
  line("ICY-GENRE:", Genre);
  // The URL is always written empty, whatever Url holds.
  line("ICY-URL:", {});
  line("ICY-IRC:", Irc);
  line("ICY-ICQ:", Icq);
  line("ICY-AIM:", Aim);
  line("ICY-PUB:", QByteArray::number(Public));
  line("ICY-BR:", QByteArray::number(Bitrate));
  line("ICY-METAINT:", QByteArray::number(MetaInterval));
  out += "\r\n";
  return out;
}

}  // namespace qv
