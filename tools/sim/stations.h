// The built-in FM band of the simulator: a handful of stations between 87.5 and 108 MHz with the
// RDS content they broadcast. Frequencies in kHz, levels in dBuV as received at the device.
#pragma once

#include <QByteArray>
#include <vector>

namespace qvsim {

struct AlternativeFrequency {
  int KHz = 0;
  bool Regional = false;  // a regional variant rather than the same programme (method B only)
};

struct Station {
  int KHz = 0;
  double LevelDbuv = 0;
  bool Stereo = false;
  bool Rds = false;
  uint16_t Pi = 0;
  uint8_t Pty = 0;
  QByteArray Ps;          // up to 8 characters
  QByteArray RadioTextA;  // up to 64 characters
  QByteArray RadioTextB;
  bool Tp = false;
  bool Ta = false;
  bool Music = true;
  uint8_t Di = 0;  // decoder identification d0..d3 in bits 0..3
  std::vector<AlternativeFrequency> Afs;
  bool AfMethodB = false;
};

const std::vector<Station>& BuiltinStations();

// The station a receiver tuned to `kHz` demodulates (within 20 kHz), or nullptr.
const Station* StationAt(int kHz);

// Received level at `kHz` without noise: the noise floor raised by a bell-shaped peak around
// every station (about 120 kHz wide at half height).
double BandLevelDbuv(int kHz);

constexpr double kNoiseFloorDbuv = 12.0;

}  // namespace qvsim
