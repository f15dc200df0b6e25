// Messages the simulated device sends, built byte by byte from the device's side of the protocol.
// Each function returns a payload (byte 0 = message id) to be framed with Frame(), except
// StatusAnswer, which the status port sends raw.
#pragma once

#include <QByteArray>
#include <QList>

#include "tools/sim/measurement.h"

namespace qvsim {

// [1, serial 8 chars]
QByteArray IdentityMessage(const QByteArray& serial);
// [2, code]: 2 granted, 3 wrong password, 6 refused (another client is logged in), ...
QByteArray LoginResultMessage(uint8_t code);
// [14, ...]: 60 bytes, or 64 with the group detector words. Peaks go out as half their value.
QByteArray MeasurementFrame(const Measurement& m, int frameSize);
// [20]
QByteArray InformationTrigger();
// [31, firmware 9 chars NUL-padded, zeros, second text 9 chars at 32..40, zeros]: 63 bytes.
QByteArray DeviceInformation(const QByteArray& firmware, const QByteArray& secondText);
// [36]
QByteArray ControlGranted();
// [42, 1, threshold] or [42, 0, 0] when `thresholdDbuv` is 0 (none configured).
QByteArray RfThresholdMessage(uint8_t thresholdDbuv);
// [10, n, first kHz 24 bits, n levels in 0.01 dBuV 16 bits]. REQUIRES: 1 <= levels.size() <= 125.
QByteArray BandScanPoints(uint32_t firstKHz, const QList<uint16_t>& levels);
// Status port answer: [mode, 0, 0, 0, 0, serial 8 chars], 13 bytes.
QByteArray StatusAnswer(uint8_t mode, const QByteArray& serial);

constexpr int kMaxScanPointsPerMessage = 125;

}  // namespace qvsim
