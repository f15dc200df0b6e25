/*
 * Builds each outgoing payload by appending fields in wire order with the byte_writer helpers.
 * Fixed-size messages are filled out explicitly so their length does not depend on the text
 * lengths.
 */
#include "tools/sim/device_messages.h"

#include <QList>
#include <cassert>

#include "tools/sim/byte_writer.h"

namespace qvsim {

QByteArray IdentityMessage(const QByteArray& serial) {
  QByteArray out;
  AppendU8(out, 1);
  AppendText(out, serial, 8, ' ');
  return out;
}

QByteArray LoginResultMessage(uint8_t code) {
  QByteArray out;
  AppendU8(out, 2);
  AppendU8(out, code);
  return out;
}

QByteArray MeasurementFrame(const Measurement& m, int frameSize) {
  QByteArray out;
  out.reserve(64);
  // 1 id + 4 counter + 13 reals × 4 + 2 frequency + 1 flags = 60 bytes; the two 16-bit group
  // counts make 64.
  AppendU8(out, 14);
  AppendU32(out, m.TimeCounter);
  AppendReal(out, m.MpxTotalKHz);
  AppendReal(out, m.PositivePeakKHz / 2);
  AppendReal(out, m.NegativePeakKHz / 2);
  AppendReal(out, m.MeanKHz);
  AppendReal(out, m.MinimumKHz);
  AppendReal(out, m.LeftDb);
  AppendReal(out, m.RightDb);
  AppendReal(out, m.RfDbuv);
  AppendReal(out, m.PilotKHz);
  AppendReal(out, m.RdsInjectionKHz);
  AppendReal(out, m.MultipathPercent);
  AppendReal(out, m.RdsQualityPercent);
  AppendReal(out, m.BitErrorRate);
  AppendU16(out, m.Frequency10kHz);
  // Bit 0 is stereo and bit 2 is RDS; stereo with RDS gives 5.
  AppendU8(out, uint8_t((m.Stereo ? 1 : 0) | (m.Rds ? 4 : 0)));
  // Any frameSize below 64 gets the 60-byte form.
  if (frameSize >= 64) {
    AppendU16(out, m.GroupsA);
    AppendU16(out, m.GroupsB);
  }
  return out;
}

QByteArray InformationTrigger() { return QByteArray(1, char(20)); }

QByteArray DeviceInformation(const QByteArray& firmware, const QByteArray& secondText) {
  QByteArray out;
  AppendU8(out, 31);
  AppendText(out, firmware, 9, '\0');
  // Zeros up to offset 32: the firmware occupies bytes 1..9 and bytes 10..31 are zero, so the
  // second text starts at byte 32.
  out.append(32 - out.size(), '\0');
  AppendText(out, secondText, 9, '\0');
  // Fills to 63 bytes: the second text occupies 32..40 and bytes 41..62 are zero.
  out.append(63 - out.size(), '\0');
  return out;
}

QByteArray ControlGranted() { return QByteArray(1, char(36)); }

QByteArray RfThresholdMessage(uint8_t thresholdDbuv) {
  QByteArray out;
  AppendU8(out, 42);
  // The enable byte is 1 whenever a threshold is set.
  AppendU8(out, thresholdDbuv == 0 ? 0 : 1);
  AppendU8(out, thresholdDbuv);
  return out;
}

QByteArray BandScanPoints(uint32_t firstKHz, const QList<uint16_t>& levels) {
  assert(!levels.isEmpty() && levels.size() <= kMaxScanPointsPerMessage);
  QByteArray out;
  AppendU8(out, 10);
  // The count fits in one byte because of the 125-point limit.
  AppendU8(out, uint8_t(levels.size()));
  AppendU24(out, firstKHz);
  for (const uint16_t level : levels) AppendU16(out, level);
  return out;
}

QByteArray StatusAnswer(uint8_t mode, const QByteArray& serial) {
  QByteArray out;
  AppendU8(out, mode);
  AppendU32(out, 0);
  AppendText(out, serial, 8, ' ');
  return out;
}

}  // namespace qvsim
