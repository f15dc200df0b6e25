// RDS items the simulated device sends after decoding them from the broadcast (ids 15..19).
#pragma once

#include <QByteArray>
#include <QDateTime>

#include "tools/sim/stations.h"

namespace qvsim {

// [15, PI hi, PI lo, PTY in bits 0-4 | TP in bit 5]
QByteArray PiMessage(const Station& s);
// [16, PS 8 chars, DI in bits 0-3 | MS in bit 4 | TA in bit 5]
QByteArray PsMessage(const Station& s);
// [17, text 64 chars space-padded, 0 = text A / 1 = text B]
QByteArray RadioTextMessage(const QByteArray& text, bool b);
// [18, the last five bytes of an RDS group 4A]: Modified Julian Day and UTC hour and minute of
// `utc`, with the local time offset `offsetSeconds` in half hours (IEC 62106 clock-time group).
QByteArray ClockTimeMessage(const QDateTime& utc, int offsetSeconds);
// [19, 1, N, N codes] for method A; [19, 2, N, tuned code, (N-1)/2 pairs] for method B. A code c
// stands for 87.5 MHz + c x 100 kHz.
QByteArray AfMessage(const Station& s);

// The AF code of a frequency in kHz (87600 -> 1, 107900 -> 204).
uint8_t AfCode(int kHz);

}  // namespace qvsim
