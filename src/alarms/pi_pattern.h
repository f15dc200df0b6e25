// The programme identification (PI) a station is expected to send, as written in the directory:
// four hexadecimal digits, any of which may be "?" to match every digit ("D3??").
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace qv {

struct TPiPattern {
  uint16_t Value = 0;  // the fixed digits; 0 where the pattern has "?"
  uint16_t Mask = 0;   // 0xF for every fixed digit, 0 for every "?"

  bool Matches(uint16_t pi) const { return (pi & Mask) == Value; }
  // Four characters: upper-case digits and "?".
  QString Text() const;

  friend bool operator==(const TPiPattern&, const TPiPattern&) = default;
};

// Exactly four characters, each 0-9, a-f, A-F or "?"; nothing for any other text.
std::optional<TPiPattern> ParsePiPattern(QStringView text);

}  // namespace qv
