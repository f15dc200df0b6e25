#include "tools/sim/rds_messages.h"

#include <algorithm>

#include "tools/sim/byte_writer.h"

namespace qvsim {

QByteArray PiMessage(const Station& s) {
  QByteArray out;
  AppendU8(out, 15);
  AppendU16(out, s.Pi);
  AppendU8(out, uint8_t((s.Pty & 0x1F) | (s.Tp ? 0x20 : 0)));
  return out;
}

QByteArray PsMessage(const Station& s) {
  QByteArray out;
  AppendU8(out, 16);
  AppendText(out, s.Ps, 8, ' ');
  AppendU8(out, uint8_t((s.Di & 0x0F) | (s.Music ? 0x10 : 0) | (s.Ta ? 0x20 : 0)));
  return out;
}

QByteArray RadioTextMessage(const QByteArray& text, bool b) {
  QByteArray out;
  AppendU8(out, 17);
  AppendText(out, text, 64, ' ');
  AppendU8(out, b ? 1 : 0);
  return out;
}

QByteArray ClockTimeMessage(const QDateTime& utc, int offsetSeconds) {
  const QDateTime t = utc.toUTC();
  // The Julian Day Number of a date counts from noon; the Modified Julian Day from the midnight
  // that starts it.
  const auto mjd = uint32_t(t.date().toJulianDay() - 2400001);
  const auto hour = uint32_t(t.time().hour());
  const auto minute = uint32_t(t.time().minute());
  const bool negative = offsetSeconds < 0;
  const auto halfHours = uint32_t((negative ? -offsetSeconds : offsetSeconds) / 1800) & 0x1F;
  QByteArray out;
  AppendU8(out, 18);
  AppendU8(out, uint8_t((mjd >> 15) & 0x03));
  AppendU16(out, uint16_t(((mjd & 0x7FFF) << 1) | (hour >> 4)));
  AppendU16(out,
            uint16_t(((hour & 0x0F) << 12) | (minute << 6) | (negative ? 0x20 : 0) | halfHours));
  return out;
}

uint8_t AfCode(int kHz) { return uint8_t((kHz - 87500) / 100); }

QByteArray AfMessage(const Station& s) {
  QByteArray out;
  AppendU8(out, 19);
  if (!s.AfMethodB) {
    AppendU8(out, 1);
    AppendU8(out, uint8_t(s.Afs.size()));
    for (const AlternativeFrequency& af : s.Afs) AppendU8(out, AfCode(af.KHz));
    return out;
  }
  // Method B: each pair names the tuned frequency and one alternative; ascending order means the
  // same programme, descending order a regional variant.
  const uint8_t tuned = AfCode(s.KHz);
  AppendU8(out, 2);
  AppendU8(out, uint8_t(1 + 2 * s.Afs.size()));
  AppendU8(out, tuned);
  for (const AlternativeFrequency& af : s.Afs) {
    const uint8_t code = AfCode(af.KHz);
    const uint8_t low = std::min(code, tuned);
    const uint8_t high = std::max(code, tuned);
    AppendU8(out, af.Regional ? high : low);
    AppendU8(out, af.Regional ? low : high);
  }
  return out;
}

}  // namespace qvsim
