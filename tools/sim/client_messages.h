// Reading the messages a client sends to the device's data port. Every reader checks the length
// and returns nothing for a message too short for its fields.
#pragma once

#include <QByteArray>
#include <optional>

namespace qvsim {

enum class LoginCheck { Granted, WrongPassword, Malformed };

// Login [2, 20 chars]: granted when the 20 characters equal `password` cut or space-padded to 20.
LoginCheck CheckLogin(const QByteArray& message, const QByteArray& password);

// Tune [3, hi, lo]: the frequency in units of 10 kHz.
std::optional<uint16_t> ReadTune(const QByteArray& message);

struct BandScanRequest {
  int StepKHz = 0;
  int FromKHz = 0;  // from <= to (swapped when the client sent them the other way round)
  int ToKHz = 0;
};

// Band scan start [9, step kHz, from hi, from lo, to hi, to lo, 0], frequencies in 10 kHz units.
// Nothing for a step of 0.
std::optional<BandScanRequest> ReadBandScanStart(const QByteArray& message);

// The 20 password characters a login carries: `password` cut or space-padded to 20.
QByteArray LoginField(const QByteArray& password);

}  // namespace qvsim
