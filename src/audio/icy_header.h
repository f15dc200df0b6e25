// The response header of an ICY/HTTP-style audio stream: parsed from the device's answer and
// written, in a fixed form, to each local player. A plain value type; texts are single-byte
// (Latin-1) byte strings as received.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace qv {

class TIcyHeader {
 public:
  // Empties every text from StatusLine to Aim and zeroes the numbers; RawBytes is kept.
  void Reset();
  // Reset, keep a copy of `bytes`, then read them as CR LF separated "key:value" lines. Keys are
  // compared in upper case, untrimmed; values are trimmed. Numbers that are not decimal integers
  // read as 0. A line holding "200 OK" (in upper case) becomes the StatusLine.
  void Parse(QByteArrayView bytes);
  // True when the StatusLine holds "200 OK".
  bool IsOK() const;
  // A header parsed afresh from this one's RawBytes.
  TIcyHeader Clone() const;
  // "ICY 200 OK" and ten "KEY:value" lines (the URL is never written), each ending in CR LF, then
  // an empty line.
  QByteArray BuildResponse() const;

  QByteArray RawBytes;
  QByteArray StatusLine;
  QByteArray ContentType;  // upper case
  QByteArray StationName;
  QByteArray Genre;
  QByteArray Url;
  QByteArray Irc;
  QByteArray Icq;
  QByteArray Aim;
  int32_t Public = 0;
  int32_t Bitrate = 0;       // kbit/s
  int32_t MetaInterval = 0;  // audio bytes between metadata blocks; 0 or less: none
};

}  // namespace qv
