// The built-in FM band of the simulator: a handful of stations between 87.5 and 108 MHz with the
// RDS content they broadcast. Frequencies in kHz, levels in dBuV as received at the device.
#pragma once

#include <QByteArray>
#include <vector>

namespace qvsim {

struct AlternativeFrequency {
  int kHz = 0;
  bool regional = false;  // a regional variant rather than the same programme (method B only)
};

struct Station {
  int kHz = 0;
  double levelDbuv = 0;
  bool stereo = false;
  bool rds = false;
  uint16_t pi = 0;
  uint8_t pty = 0;
  QByteArray ps;          // up to 8 characters
  QByteArray radioTextA;  // up to 64 characters
  QByteArray radioTextB;
  bool tp = false;
  bool ta = false;
  bool music = true;
  uint8_t di = 0;  // decoder identification d0..d3 in bits 0..3
  std::vector<AlternativeFrequency> afs;
  bool afMethodB = false;
};

const std::vector<Station>& BuiltinStations();

// The station a receiver tuned to `kHz` demodulates (within 20 kHz), or nullptr.
const Station* StationAt(int kHz);

// Received level at `kHz` without noise: the noise floor raised by a bell-shaped peak around
// every station (about 120 kHz wide at half height).
double BandLevelDbuv(int kHz);

constexpr double kNoiseFloorDbuv = 12.0;

}  // namespace qvsim
