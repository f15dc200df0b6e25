// Encoders and bounds-checked decoders for every message of the device's data port. Encoders
// return the payload (id first) without the frame's length byte. A decoder takes one payload and
// returns nothing when the id differs or the payload is shorter than its layout; it never reads
// beyond the payload. Extra bytes after a layout are ignored. Wire format: message_format.h.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "link/message_format.h"

namespace qv::msg {

struct Identity {
  QByteArray Serial;  // 8 characters
};
struct Login {
  QByteArray Password;  // exactly 20 characters as sent, padding included
};
struct LoginResult {
  uint8_t Code = 0;
};
struct Tune {
  uint16_t Frequency10kHz = 0;
};
struct BandScanStart {
  uint8_t StepKHz = 0;
  uint16_t From10kHz = 0;
  uint16_t To10kHz = 0;
};
struct BandScanPoints {
  uint32_t FirstKHz = 0;         // 24 bits on the wire
  std::vector<uint16_t> Levels;  // 0.01 dBuV each
};

struct Measurement {
  uint32_t Time10ms = 0;  // device time counter
  float Mpx = 0;          // kHz
  float PosPeakHalf = 0;  // kHz, half the true positive peak
  float NegPeakHalf = 0;  // kHz, half the true negative peak
  float MpxMean = 0;      // kHz
  float MpxMin = 0;       // kHz
  float Left = 0;         // dB
  float Right = 0;        // dB
  float Rf = 0;           // dBuV
  float Pilot = 0;        // kHz
  float Rds = 0;          // kHz
  float Multipath = 0;    // %
  float RdsQuality = 0;   // %
  float Ber = 0;
  uint16_t Frequency10kHz = 0;
  uint8_t Flags = 0;       // bits 0-1 stereo code, bit 2 RDS present
  bool HasGroups = false;  // a 64-byte frame
  uint16_t GroupsA = 0;    // bit n: group nA received
  uint16_t GroupsB = 0;    // bit n: group nB received
  int Length = 0;          // payload length as received

  bool Stereo() const { return (Flags & 0x03) == 1; }
  bool RdsPresent() const { return (Flags & 0x04) != 0; }
};

struct RdsPi {
  uint16_t Pi = 0;
  uint8_t Pty = 0;  // 0..31
  bool Tp = false;
};
struct RdsPs {
  QByteArray Ps;   // 8 characters
  uint8_t Di = 0;  // d0 = bit 0 .. d3 = bit 3
  bool Music = false;
  bool Ta = false;
};
struct RdsRadioText {
  QByteArray Text;  // 64 characters
  bool IsB = false;
};
struct RdsClockTime {
  uint32_t Mjd = 0;       // Modified Julian Day, 17 bits
  uint32_t TimeWord = 0;  // hour bits 16-12, minute 11-6, offset sign 5, half hours 4-0
};
struct RdsAf {
  uint8_t Method = 0;                              // 1 = A, 2 = B, others ignored by the client
  uint8_t Count = 0;                               // N as transmitted
  std::vector<uint8_t> Codes;                      // method A
  uint8_t Tuned = 0;                               // method B: code of the tuned transmitter
  std::vector<std::pair<uint8_t, uint8_t>> Pairs;  // method B: (N - 1) div 2 pairs
};
struct DeviceInfo {
  QByteArray Version;  // 9 characters at bytes 1..9
  QByteArray Second;   // 9 characters at bytes 32..40
};
struct RfThreshold {
  bool Given = false;
  uint8_t Dbuv = 0;
};

// Client to device.
QByteArray EncodeIdentityRequest();
QByteArray EncodeLogin(const QByteArray& password);  // first 20 characters, space-padded
QByteArray EncodeTune(uint16_t frequency10kHz);
QByteArray EncodeBandScanStart(const BandScanStart& m);
QByteArray EncodeDeviceInfoRequest();
QByteArray EncodeControlRequest();
QByteArray EncodeRfThresholdRequest();

// Device to client.
QByteArray EncodeIdentity(const Identity& m);
QByteArray EncodeLoginResult(uint8_t code);
QByteArray EncodeBandScanPoints(const BandScanPoints& m);  // at most kMaxBandScanPoints levels
QByteArray EncodeMeasurement(const Measurement& m);        // 64 bytes when hasGroups, else 60
QByteArray EncodeRdsPi(const RdsPi& m);
QByteArray EncodeRdsPs(const RdsPs& m);
QByteArray EncodeRdsRadioText(const RdsRadioText& m);
QByteArray EncodeRdsClockTime(const RdsClockTime& m);
QByteArray EncodeRdsAf(const RdsAf& m);
QByteArray EncodeInformationTrigger();
QByteArray EncodeDeviceInfo(const DeviceInfo& m);
QByteArray EncodeControlGranted();
QByteArray EncodeRfThreshold(const RfThreshold& m);

// Requests that are the id alone.
bool IsRequest(QByteArrayView payload, Id id);

std::optional<Identity> DecodeIdentity(QByteArrayView p);
std::optional<Login> DecodeLogin(QByteArrayView p);
std::optional<LoginResult> DecodeLoginResult(QByteArrayView p);
std::optional<Tune> DecodeTune(QByteArrayView p);
std::optional<BandScanStart> DecodeBandScanStart(QByteArrayView p);
std::optional<BandScanPoints> DecodeBandScanPoints(QByteArrayView p);
std::optional<Measurement> DecodeMeasurement(QByteArrayView p);  // group words only from 64 bytes
std::optional<RdsPi> DecodeRdsPi(QByteArrayView p);
std::optional<RdsPs> DecodeRdsPs(QByteArrayView p);
std::optional<RdsRadioText> DecodeRdsRadioText(QByteArrayView p);
std::optional<RdsClockTime> DecodeRdsClockTime(QByteArrayView p);
std::optional<RdsAf> DecodeRdsAf(QByteArrayView p);
std::optional<DeviceInfo> DecodeDeviceInfo(QByteArrayView p);
std::optional<RfThreshold> DecodeRfThreshold(QByteArrayView p);

// Number of bytes an AF message of `method` with count `n` occupies (id included).
int RdsAfLength(uint8_t method, uint8_t n);

}  // namespace qv::msg
