/*
 * Converts between the structs and wire payloads of the device's messages through small byte
 * helpers: integers most significant byte first, floats least significant first, texts as
 * fixed-length runs. Each encoder starts with its id and appends fields in layout order. Each
 * decoder first checks through Fits that the id matches and the payload covers the fixed layout,
 * then reads at fixed offsets. Variable-length messages check a short header first, then the
 * length it announces.
 */
#include "link/messages.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv::msg {
namespace {

uint8_t U8(QByteArrayView p, int at) { return uint8_t(p[at]); }
// Big-endian: bytes 0x12 0x34 give 0x1234. U24 and U32 build on it the same way.
uint16_t U16(QByteArrayView p, int at) { return uint16_t(U8(p, at) << 8 | U8(p, at + 1)); }
uint32_t U24(QByteArrayView p, int at) { return uint32_t(U8(p, at)) << 16 | U16(p, at + 1); }
uint32_t U32(QByteArrayView p, int at) { return uint32_t(U16(p, at)) << 16 | U16(p, at + 2); }
// The four bytes are assembled least significant first and reinterpreted as an IEEE single, so
// bytes 00 00 80 3F give 1.0f.
float F32(QByteArrayView p, int at) {
  const uint32_t bits = uint32_t(U8(p, at)) | uint32_t(U8(p, at + 1)) << 8 |
                        uint32_t(U8(p, at + 2)) << 16 | uint32_t(U8(p, at + 3)) << 24;
  return std::bit_cast<float>(bits);
}

void Put16(QByteArray& out, uint16_t v) {
  out.append(char(v >> 8));
  out.append(char(v & 0xFF));
}
void Put24(QByteArray& out, uint32_t v) {
  out.append(char((v >> 16) & 0xFF));
  Put16(out, uint16_t(v & 0xFFFF));
}
void Put32(QByteArray& out, uint32_t v) {
  Put16(out, uint16_t(v >> 16));
  Put16(out, uint16_t(v & 0xFFFF));
}
void PutF32(QByteArray& out, float f) {
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  for (int i = 0; i < 4; ++i) out.append(char((bits >> (8 * i)) & 0xFF));
}
// A fixed-length text: cut, or padded with `pad`.
void PutText(QByteArray& out, const QByteArray& text, int length, char pad) {
  out.append(text.left(length));
  for (qsizetype i = text.size(); i < length; ++i) out.append(pad);
}
// Every decoder calls this before reading, so later fixed offsets below length stay within the
// payload.
bool Fits(QByteArrayView p, Id id, int length) { return p.size() >= length && U8(p, 0) == id; }
QByteArray Slice(QByteArrayView p, int at, int length) {
  return p.sliced(at, length).toByteArray();
}

}  // namespace

QByteArray EncodeIdentityRequest() { return QByteArray(1, char(kIdentityRequest)); }
QByteArray EncodeDeviceInfoRequest() { return QByteArray(1, char(kDeviceInfoRequest)); }
QByteArray EncodeControlRequest() { return QByteArray(1, char(kControlRequest)); }
QByteArray EncodeRfThresholdRequest() { return QByteArray(1, char(kRfThresholdRequest)); }
QByteArray EncodeInformationTrigger() { return QByteArray(1, char(kInformationTrigger)); }
QByteArray EncodeControlGranted() { return QByteArray(1, char(kControl)); }

QByteArray EncodeLogin(const QByteArray& password) {
  // The id plus 20 padded characters gives kLoginLength (21); anything past character 20 is lost.
  QByteArray out(1, char(kLogin));
  PutText(out, password, kPasswordLength, ' ');
  return out;
}

QByteArray EncodeTune(uint16_t frequency10kHz) {
  QByteArray out(1, char(kTune));
  Put16(out, frequency10kHz);
  return out;
}

QByteArray EncodeBandScanStart(const BandScanStart& m) {
  QByteArray out(1, char(kBandScanStart));
  out.append(char(m.StepKHz));
  Put16(out, m.From10kHz);
  Put16(out, m.To10kHz);
  out.append('\0');
  return out;
}

QByteArray EncodeIdentity(const Identity& m) {
  QByteArray out(1, char(kIdentity));
  PutText(out, m.Serial, 8, ' ');
  return out;
}

QByteArray EncodeLoginResult(uint8_t code) {
  QByteArray out(1, char(kLoginResult));
  out.append(char(code));
  return out;
}

QByteArray EncodeBandScanPoints(const BandScanPoints& m) {
  // Capped at 125 so 5 + 2n stays within 255 bytes, the largest payload one frame can carry; extra
  // levels are dropped.
  const int n = std::min<int>(int(m.Levels.size()), kMaxBandScanPoints);
  QByteArray out(1, char(kBandScanPoints));
  out.append(char(n));
  Put24(out, m.FirstKHz);
  for (int k = 0; k < n; ++k) Put16(out, m.Levels[size_t(k)]);
  return out;
}

QByteArray EncodeMeasurement(const Measurement& m) {
  QByteArray out(1, char(kMeasurement));
  out.reserve(kMeasurementWithGroupsLength);
  Put32(out, m.Time10ms);
  // Fields go out in the order DecodeMeasurement reads them: 1 id + 4 time + 13 floats of 4 bytes
  // = 57. Frequency at 57 and flags at 59 make 60 bytes, and the two group words at 60 and 62 make
  // 64.
  for (float f : {m.Mpx, m.PosPeakHalf, m.NegPeakHalf, m.MpxMean, m.MpxMin, m.Left, m.Right, m.Rf,
                  m.Pilot, m.Rds, m.Multipath, m.RdsQuality, m.Ber})
    PutF32(out, f);
  Put16(out, m.Frequency10kHz);
  out.append(char(m.Flags));
  if (m.HasGroups) {
    Put16(out, m.GroupsA);
    Put16(out, m.GroupsB);
  }
  return out;
}

QByteArray EncodeRdsPi(const RdsPi& m) {
  QByteArray out(1, char(kRdsPi));
  Put16(out, m.Pi);
  out.append(char((m.Pty & 0x1F) | (m.Tp ? 0x20 : 0)));
  return out;
}

QByteArray EncodeRdsPs(const RdsPs& m) {
  QByteArray out(1, char(kRdsPs));
  PutText(out, m.Ps, 8, ' ');
  out.append(char((m.Di & 0x0F) | (m.Music ? 0x10 : 0) | (m.Ta ? 0x20 : 0)));
  return out;
}

QByteArray EncodeRdsRadioText(const RdsRadioText& m) {
  QByteArray out(1, char(kRdsRadioText));
  PutText(out, m.Text, 64, ' ');
  out.append(char(m.IsB ? 1 : 0));
  return out;
}

QByteArray EncodeRdsClockTime(const RdsClockTime& m) {
  QByteArray out(1, char(kRdsClockTime));
  // The 17-bit MJD is split. Bits 15-16 go to byte 1, and bits 0-14 shifted left one fill the next
  // word, with TimeWord bit 16 as its lowest bit. For MJD 60000, byte 1 is 1 and the low 15 bits
  // are 27232; decoding gives 1 * 32768 + 27232 = 60000.
  out.append(char((m.Mjd >> 15) & 0x03));
  Put16(out, uint16_t(((m.Mjd & 0x7FFF) << 1) | ((m.TimeWord >> 16) & 1)));
  Put16(out, uint16_t(m.TimeWord & 0xFFFF));
  return out;
}

QByteArray EncodeRdsAf(const RdsAf& m) {
  QByteArray out(1, char(kRdsAf));
  out.append(char(m.Method));
  out.append(char(m.Count));
  // Method A writes exactly Count codes, zero-filling any that Codes lacks, so the length matches
  // RdsAfLength.
  if (m.Method == 1) {
    for (int i = 0; i < m.Count; ++i)
      out.append(char(i < int(m.Codes.size()) ? m.Codes[size_t(i)] : 0));
  } else if (m.Method == 2) {
    out.append(char(m.Tuned));
    // Integer division truncates toward zero, so Count 0 or 1 gives no pairs and Count 7 gives
    // three.
    const int pairs = (int(m.Count) - 1) / 2;
    for (int i = 0; i < pairs; ++i) {
      const auto pr = i < int(m.Pairs.size()) ? m.Pairs[size_t(i)] : std::pair<uint8_t, uint8_t>{};
      out.append(char(pr.first));
      out.append(char(pr.second));
    }
  }
  return out;
}

QByteArray EncodeDeviceInfo(const DeviceInfo& m) {
  // Zero-filled to the full 63 bytes. Texts longer than 9 characters are cut, and shorter ones
  // leave zeros, which VersionHidesGroupDetector treats as the end.
  QByteArray out(kDeviceInfoLength, '\0');
  out[0] = char(kDeviceInfo);
  const QByteArray version = m.Version.left(9);
  const QByteArray second = m.Second.left(9);
  std::memcpy(out.data() + 1, version.constData(), size_t(version.size()));
  std::memcpy(out.data() + 32, second.constData(), size_t(second.size()));
  return out;
}

QByteArray EncodeRfThreshold(const RfThreshold& m) {
  QByteArray out(1, char(kRfThreshold));
  out.append(char(m.Given ? 1 : 0));
  out.append(char(m.Dbuv));
  return out;
}

bool IsRequest(QByteArrayView payload, Id id) {
  return payload.size() >= 1 && U8(payload, 0) == id;
}

std::optional<Identity> DecodeIdentity(QByteArrayView p) {
  if (!Fits(p, kIdentity, kIdentityLength)) return std::nullopt;
  return Identity{Slice(p, 1, 8)};
}

std::optional<Login> DecodeLogin(QByteArrayView p) {
  if (!Fits(p, kLogin, kLoginLength)) return std::nullopt;
  return Login{Slice(p, 1, kPasswordLength)};
}

std::optional<LoginResult> DecodeLoginResult(QByteArrayView p) {
  if (!Fits(p, kLoginResult, kLoginResultLength)) return std::nullopt;
  return LoginResult{U8(p, 1)};
}

std::optional<Tune> DecodeTune(QByteArrayView p) {
  if (!Fits(p, kTune, kTuneLength)) return std::nullopt;
  return Tune{U16(p, 1)};
}

std::optional<BandScanStart> DecodeBandScanStart(QByteArrayView p) {
  if (!Fits(p, kBandScanStart, kBandScanStartLength)) return std::nullopt;
  return BandScanStart{U8(p, 1), U16(p, 2), U16(p, 4)};
}

std::optional<BandScanPoints> DecodeBandScanPoints(QByteArrayView p) {
  if (!Fits(p, kBandScanPoints, kBandScanHeaderLength)) return std::nullopt;
  const int n = U8(p, 1);
  // The point count comes from byte 1, so the full length can only be checked after the header
  // fits.
  if (p.size() < kBandScanHeaderLength + 2 * n) return std::nullopt;
  BandScanPoints m;
  m.FirstKHz = U24(p, 2);
  m.Levels.reserve(size_t(n));
  for (int k = 0; k < n; ++k) m.Levels.push_back(U16(p, kBandScanHeaderLength + 2 * k));
  return m;
}

std::optional<Measurement> DecodeMeasurement(QByteArrayView p) {
  if (!Fits(p, kMeasurement, kMeasurementLength)) return std::nullopt;
  Measurement m;
  // The actual length is kept so callers can tell a 60-byte from a 64-byte frame; lengths 60 to 63
  // decode without group words.
  m.Length = int(p.size());
  m.Time10ms = U32(p, 1);
  float* const fields[] = {&m.Mpx,       &m.PosPeakHalf, &m.NegPeakHalf, &m.MpxMean, &m.MpxMin,
                           &m.Left,      &m.Right,       &m.Rf,          &m.Pilot,   &m.Rds,
                           &m.Multipath, &m.RdsQuality,  &m.Ber};
  // The 13 floats occupy bytes 5 to 56, four each, in the order of fields.
  int at = 5;
  for (float* f : fields) {
    *f = F32(p, at);
    at += 4;
  }
  m.Frequency10kHz = U16(p, 57);
  m.Flags = U8(p, 59);
  if (p.size() >= kMeasurementWithGroupsLength) {
    m.HasGroups = true;
    m.GroupsA = U16(p, 60);
    m.GroupsB = U16(p, 62);
  }
  return m;
}

std::optional<RdsPi> DecodeRdsPi(QByteArrayView p) {
  if (!Fits(p, kRdsPi, kRdsPiLength)) return std::nullopt;
  return RdsPi{U16(p, 1), uint8_t(U8(p, 3) & 0x1F), (U8(p, 3) & 0x20) != 0};
}

std::optional<RdsPs> DecodeRdsPs(QByteArrayView p) {
  if (!Fits(p, kRdsPs, kRdsPsLength)) return std::nullopt;
  const uint8_t flags = U8(p, 9);
  return RdsPs{Slice(p, 1, 8), uint8_t(flags & 0x0F), (flags & 0x10) != 0, (flags & 0x20) != 0};
}

std::optional<RdsRadioText> DecodeRdsRadioText(QByteArrayView p) {
  if (!Fits(p, kRdsRadioText, kRdsRadioTextLength)) return std::nullopt;
  return RdsRadioText{Slice(p, 1, 64), U8(p, 65) != 0};
}

std::optional<RdsClockTime> DecodeRdsClockTime(QByteArrayView p) {
  if (!Fits(p, kRdsClockTime, kRdsClockTimeLength)) return std::nullopt;
  RdsClockTime m;
  // U16(p, 2) >> 1 drops the low bit of byte 3, which is TimeWord bit 16 and is read back on the
  // next line.
  m.Mjd = uint32_t(U8(p, 1) & 0x03) * 32768u + (U16(p, 2) >> 1);
  m.TimeWord = uint32_t(U8(p, 3) & 0x01) * 65536u + U16(p, 4);
  return m;
}

int RdsAfLength(uint8_t method, uint8_t n) {
  if (method == 1) return 3 + n;
  // Method B with n 7 needs 4 + 2 * 3 = 10 bytes; any other method is just the 3-byte header.
  if (method == 2) return 4 + 2 * ((int(n) - 1) / 2);
  return 3;
}

std::optional<RdsAf> DecodeRdsAf(QByteArrayView p) {
  // Three bytes first so method and count can be read, then the length they imply.
  if (!Fits(p, kRdsAf, 3)) return std::nullopt;
  RdsAf m;
  m.Method = U8(p, 1);
  m.Count = U8(p, 2);
  if (p.size() < RdsAfLength(m.Method, m.Count)) return std::nullopt;
  if (m.Method == 1) {
    for (int i = 0; i < m.Count; ++i) m.Codes.push_back(U8(p, 3 + i));
  } else if (m.Method == 2) {
    m.Tuned = U8(p, 3);
    const int pairs = (int(m.Count) - 1) / 2;
    for (int i = 0; i < pairs; ++i) m.Pairs.emplace_back(U8(p, 4 + 2 * i), U8(p, 5 + 2 * i));
  }
  return m;
}

std::optional<DeviceInfo> DecodeDeviceInfo(QByteArrayView p) {
  if (!Fits(p, kDeviceInfo, kDeviceInfoLength)) return std::nullopt;
  return DeviceInfo{Slice(p, 1, 9), Slice(p, 32, 9)};
}

std::optional<RfThreshold> DecodeRfThreshold(QByteArrayView p) {
  if (!Fits(p, kRfThreshold, kRfThresholdLength)) return std::nullopt;
  return RfThreshold{U8(p, 1) != 0, U8(p, 2)};
}

}  // namespace qv::msg
