// Byte-level helpers of the ICY stream format: searching, splitting into lines, reading a header
// value and building the metadata block that follows each audio chunk. Pure functions over bytes;
// none reads outside the bytes it is given. Texts are single-byte (Latin-1) byte strings.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace qv {

// Index of the first occurrence of `pattern` at or after `start`, or -1. Also -1 for empty bytes,
// a start not below the byte count, a negative start, or bytes shorter than the pattern. An
// occurrence that begins inside a partial match is found (CR CR LF CR LF holds CR LF CR LF at 1).
qsizetype FindPattern(QByteArrayView bytes, QByteArrayView pattern, qsizetype start);

// The non-empty pieces between separators, left to right, plus the bytes after the last
// separator. Bytes without any separator give no pieces at all.
QList<QByteArray> SplitLines(QByteArrayView bytes, QByteArrayView separator);

// The bytes after the first occurrence of `key` (ASCII letters compared without case) up to the
// next carriage return, unchanged and not trimmed; empty when the key or the CR is missing.
QByteArray HeaderValue(QByteArrayView bytes, QByteArrayView key);

// Longest title text a metadata block can carry: the length byte counts 16-byte units (at most
// 255), and the text "StreamTitle='" + title + "';" must fit into them.
inline constexpr qsizetype kMaxMetadataTitle = 255 * 16 - 15;

// The block sent after each chunk to a player that asked for metadata: the single byte 0 for an
// empty title; otherwise a length byte P/16 and P bytes holding "StreamTitle='<title>';" padded
// with zeros, where P is the smallest multiple of 16 not below the text length. When the text
// fills P exactly, its closing ';' gives way to the terminating zero byte. A title longer than
// kMaxMetadataTitle is cut to that length. The title cannot end the text early or add fields:
// each ';' in it is sent as ',' and each control byte (below 0x20, zero included) as a space.
QByteArray BuildMetadataBlock(QByteArrayView title);

}  // namespace qv
