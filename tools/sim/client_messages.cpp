/*
 * Parses client requests at fixed byte offsets after a one-byte id. Each reader rejects a wrong id
 * or a message too short for its fields. Numbers are read big-endian through U16At.
 */
#include "tools/sim/client_messages.h"

#include <utility>

namespace qvsim {

namespace {
// The uint8_t casts stop a byte above 0x7F from sign-extending before the shift.
int U16At(const QByteArray& m, int i) { return (uint8_t(m[i]) << 8) | uint8_t(m[i + 1]); }
}  // namespace

QByteArray LoginField(const QByteArray& password) {
  QByteArray field = password.left(20);
  // Padding to exactly 20 bytes lets the login compare byte for byte: "abc" becomes "abc" followed
  // by 17 spaces.
  field.append(20 - field.size(), ' ');
  return field;
}

LoginCheck CheckLogin(const QByteArray& message, const QByteArray& password) {
  if (message.size() < 21 || uint8_t(message[0]) != 2) return LoginCheck::Malformed;
  return message.mid(1, 20) == LoginField(password) ? LoginCheck::Granted
                                                    : LoginCheck::WrongPassword;
}

std::optional<uint16_t> ReadTune(const QByteArray& message) {
  if (message.size() < 3 || uint8_t(message[0]) != 3) return std::nullopt;
  return uint16_t(U16At(message, 1));
}

std::optional<BandScanRequest> ReadBandScanStart(const QByteArray& message) {
  if (message.size() < 6 || uint8_t(message[0]) != 9) return std::nullopt;
  BandScanRequest r;
  r.StepKHz = uint8_t(message[1]);
  // Converts from 10 kHz units to kHz: 8750 becomes 87500.
  r.FromKHz = U16At(message, 2) * 10;
  r.ToKHz = U16At(message, 4) * 10;
  if (r.StepKHz == 0) return std::nullopt;
  // The swap makes FromKHz <= ToKHz hold, which BandScan's loop and Done() rely on.
  if (r.FromKHz > r.ToKHz) std::swap(r.FromKHz, r.ToKHz);
  return r;
}

}  // namespace qvsim
