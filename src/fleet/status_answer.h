// The answer of a device's status port: byte 0 the operating mode, bytes 5..12 the serial number
// in ASCII. Only the mode byte is required; fields beyond the end of a short answer are missing.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace qv {

struct TStatusAnswer {
  uint8_t Mode = 0;
  QString Serial;  // empty when the answer is shorter than 13 bytes
};

// Nothing for an empty answer.
std::optional<TStatusAnswer> ParseStatusAnswer(const QByteArray& answer);

// The untranslated name of an operating mode ("Idle", "Logger Mode", ...); "" outside 0..5.
const char* StatusModeName(int mode);

}  // namespace qv
