/*
 * Splits a raw status answer into its mode byte and, when the answer is long enough, the serial
 * text; it also names the six known modes.
 */
#include "fleet/status_answer.h"

namespace qv {
namespace {
constexpr qsizetype kSerialAt = 5;
constexpr qsizetype kSerialSize = 8;
}  // namespace

std::optional<TStatusAnswer> ParseStatusAnswer(const QByteArray& answer) {
  if (answer.isEmpty()) return std::nullopt;
  TStatusAnswer parsed;
  parsed.Mode = static_cast<uint8_t>(answer[0]);
  if (answer.size() >= kSerialAt + kSerialSize) {
    // The eight serial bytes are cut at the first NUL and then trimmed, so "AB12" followed by four
    // NUL bytes yields "AB12".
    QByteArray serial = answer.mid(kSerialAt, kSerialSize);
    const qsizetype end = serial.indexOf('\0');
    if (end >= 0) serial.truncate(end);
    parsed.Serial = QString::fromLatin1(serial).trimmed();
  }
  return parsed;
}

const char* StatusModeName(int mode) {
  static const char* const kNames[] = {"Idle",     "Logger Mode",   "Monitor Mode",
                                       "GSM Mode", "Local Operate", "SNMP Mode"};
  return mode >= 0 && mode <= 5 ? kNames[mode] : "";
}

}  // namespace qv
