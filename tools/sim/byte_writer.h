// Appends device wire fields to a byte array: integers big-endian, reals IEEE single precision
// least significant byte first, texts as fixed-length 8-bit fields.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace qvsim {

void AppendU8(QByteArray& out, uint8_t v);
void AppendU16(QByteArray& out, uint16_t v);
// The low 24 bits of `v`.
void AppendU24(QByteArray& out, uint32_t v);
void AppendU32(QByteArray& out, uint32_t v);
void AppendReal(QByteArray& out, float v);
// Exactly `width` bytes: `text` cut to `width`, the rest filled with `pad`.
void AppendText(QByteArray& out, const QByteArray& text, int width, char pad);

}  // namespace qvsim
