/*
 * Converts PI patterns between text and a value/mask pair. Each character fills one four-bit
 * digit, most significant first, and Text writes the digits back in the same order.
 */
#include "alarms/pi_pattern.h"

namespace qv {

namespace {

constexpr int kDigits = 4;
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

QString TPiPattern::Text() const {
  QString text;
  for (int i = kDigits - 1; i >= 0; --i) {
    const int shift = 4 * i;
    const bool fixed = ((Mask >> shift) & 0xF) != 0;
    text += QLatin1Char(fixed ? kHexDigits[(Value >> shift) & 0xF] : '?');
  }
  return text;
}

std::optional<TPiPattern> ParsePiPattern(QStringView text) {
  if (text.size() != kDigits) return std::nullopt;
  TPiPattern pattern;
  for (QChar c : text) {
    // Shifting before each character puts the first character in the top nibble. A "?" leaves zero
    // in both value and mask.
    pattern.Value = static_cast<uint16_t>(pattern.Value << 4);
    pattern.Mask = static_cast<uint16_t>(pattern.Mask << 4);
    if (c == QLatin1Char('?')) continue;
    const int digit = HexDigit(c.unicode());
    if (digit < 0) return std::nullopt;
    pattern.Value = static_cast<uint16_t>(pattern.Value | digit);
    pattern.Mask = static_cast<uint16_t>(pattern.Mask | 0xF);
  }
  return pattern;
}

}  // namespace qv
