// Messages of the device's data port. Each travels as the payload of one frame; byte 0 is the id.
// Integers are unsigned big-endian; reals are IEEE single precision, least significant byte
// first; texts are 8-bit characters of fixed length, not terminated.
//
//  id dir len        message
//   1  D  9          identity: serial number (8 characters)
//   2  C  21         login: password, first 20 characters, padded with spaces
//   2  D  2          login result: code (2 granted, 3..7 refusals)
//   3  C  3          tune: frequency in 10 kHz
//   9  C  7          band scan start: step kHz, from and to in 10 kHz, 0
//  10  D  5+2n       band scan points: n, first frequency kHz (24 bits), n levels in 0.01 dBuV
//  12  C  1          identity request
//  14  D  60 or 64   measurement frame (layout in messages.h)
//  15  D  4          RDS PI: PI code, PTY (bits 0-4), TP (bit 5)
//  16  D  10         RDS PS: 8 characters, DI (bits 0-3), MS (bit 4), TA (bit 5)
//  17  D  66         RDS RadioText: 64 characters, A/B flag (0 = A)
//  18  D  6          RDS clock time: last five bytes of group 4A
//  19  D  3+N / 4+2*((N-1) div 2)   RDS alternative frequencies, method A / B
//  20  D  >=1        information trigger
//  31  C  1          device information request
//  31  D  63         device information: version text at 1..9, second text at 32..40
//  36  C  1          control request
//  36  D  >=1        control granted
//  42  C  1          RF threshold request
//  42  D  3          RF threshold: given flag, threshold in dBuV
#pragma once

#include <cstdint>

namespace qv::msg {

enum Id : uint8_t {
  kIdentity = 1,
  kLogin = 2,
  kLoginResult = 2,
  kTune = 3,
  kBandScanStart = 9,
  kBandScanPoints = 10,
  kIdentityRequest = 12,
  kMeasurement = 14,
  kRdsPi = 15,
  kRdsPs = 16,
  kRdsRadioText = 17,
  kRdsClockTime = 18,
  kRdsAf = 19,
  kInformationTrigger = 20,
  kDeviceInfo = 31,
  kDeviceInfoRequest = 31,
  kControl = 36,
  kControlRequest = 36,
  kRfThreshold = 42,
  kRfThresholdRequest = 42,
};

inline constexpr int kIdentityLength = 9;
inline constexpr int kLoginLength = 21;
inline constexpr int kPasswordLength = 20;
inline constexpr int kLoginResultLength = 2;
inline constexpr int kTuneLength = 3;
inline constexpr int kBandScanStartLength = 7;
inline constexpr int kBandScanHeaderLength = 5;
inline constexpr int kMaxBandScanPoints = 125;  // 5 + 2n must fit a 255-byte frame
inline constexpr int kMeasurementLength = 60;
inline constexpr int kMeasurementWithGroupsLength = 64;
inline constexpr int kRdsPiLength = 4;
inline constexpr int kRdsPsLength = 10;
inline constexpr int kRdsRadioTextLength = 66;
inline constexpr int kRdsClockTimeLength = 6;
inline constexpr int kDeviceInfoLength = 63;
inline constexpr int kRfThresholdLength = 3;

}  // namespace qv::msg
