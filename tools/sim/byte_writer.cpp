/*
 * Writes fixed-width fields into a growing array. The wider integer writers are built from
 * AppendU8 and AppendU16 with the high part first, which gives big-endian. AppendReal writes a
 * float's bit pattern least significant byte first.
 */
#include "tools/sim/byte_writer.h"

#include <bit>

namespace qvsim {

void AppendU8(QByteArray& out, uint8_t v) { out.append(char(v)); }

void AppendU16(QByteArray& out, uint16_t v) {
  AppendU8(out, uint8_t(v >> 8));
  AppendU8(out, uint8_t(v));
}

void AppendU24(QByteArray& out, uint32_t v) {
  // Bits above 23 are dropped: 0x01ABCDEF is written as AB CD EF.
  AppendU8(out, uint8_t(v >> 16));
  AppendU16(out, uint16_t(v));
}

void AppendU32(QByteArray& out, uint32_t v) {
  AppendU16(out, uint16_t(v >> 16));
  AppendU16(out, uint16_t(v));
}

void AppendReal(QByteArray& out, float v) {
  const auto bits = std::bit_cast<uint32_t>(v);
  // The shifts fix the byte order whatever the host's order is: 1.0f (0x3F800000) goes out as 00
  // 00 80 3F.
  for (int i = 0; i < 4; ++i) AppendU8(out, uint8_t(bits >> (8 * i)));
}

void AppendText(QByteArray& out, const QByteArray& text, int width, char pad) {
  const QByteArray cut = text.left(width);
  out.append(cut);
  out.append(width - cut.size(), pad);
}

}  // namespace qvsim
