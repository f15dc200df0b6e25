#include "tools/sim/signal_model.h"

#include <algorithm>

namespace qvsim {

namespace {

// Average RDS group rate (groups per second) and the mix of group types a typical station sends.
constexpr double kGroupsPerSecond = 11.4;
struct GroupShare {
  int type;
  bool b;
  double share;
};
constexpr GroupShare kGroupMix[] = {
    {0, false, 0.40}, {2, false, 0.35}, {1, false, 0.05}, {8, false, 0.10}, {15, true, 0.02}};

}  // namespace

Measurement SignalModel::Next(uint32_t timeCounter, uint16_t frequency10kHz,
                              double frameIntervalSec, bool clockGroup) {
  const int kHz = int(frequency10kHz) * 10;
  const Station* station = StationAt(kHz);
  Measurement m;
  m.timeCounter = timeCounter;
  m.frequency10kHz = frequency10kHz;
  m.rfDbuv = float(BandLevelDbuv(kHz) + 0.6 * rnd_.Gaussian());

  if (station) {
    // A slow random walk towards 70 kHz, with a short overshoot now and then.
    mpx_ += 0.15 * (70.0 - mpx_) + 1.2 * rnd_.Gaussian();
    double total = std::clamp(mpx_, 40.0, 74.5);
    if (rnd_.Chance(0.03)) total = rnd_.Uniform(75.5, 82.0);
    m.mpxTotalKHz = float(total);
    m.positivePeakKHz = float(total * rnd_.Uniform(0.93, 1.0));
    m.negativePeakKHz = float(total * rnd_.Uniform(0.90, 1.0));
    m.meanKHz = float(total * rnd_.Uniform(0.50, 0.60));
    m.minimumKHz = float(total * rnd_.Uniform(0.10, 0.25));
    left_ = std::clamp(left_ + 0.2 * (-9.0 - left_) + 1.5 * rnd_.Gaussian(), -20.0, 0.0);
    right_ = std::clamp(right_ + 0.2 * (-9.0 - right_) + 1.5 * rnd_.Gaussian(), -20.0, 0.0);
    m.leftDb = float(left_);
    m.rightDb = float(station->stereo ? right_ : left_);
    m.multipathPercent = float(std::clamp(4.0 + 2.0 * rnd_.Gaussian(), 0.0, 100.0));
    m.stereo = station->stereo;
    m.pilotKHz = float(station->stereo ? 6.8 + 0.05 * rnd_.Gaussian() : 0.05 * rnd_.Uniform(0, 1));
    m.rds = station->rds;
  } else {
    m.mpxTotalKHz = float(rnd_.Uniform(2.0, 8.0));
    m.positivePeakKHz = float(m.mpxTotalKHz * rnd_.Uniform(0.8, 1.0));
    m.negativePeakKHz = float(m.mpxTotalKHz * rnd_.Uniform(0.8, 1.0));
    m.meanKHz = float(m.mpxTotalKHz * 0.5);
    m.minimumKHz = float(m.mpxTotalKHz * 0.1);
    m.leftDb = float(rnd_.Uniform(-40.0, -30.0));
    m.rightDb = float(rnd_.Uniform(-40.0, -30.0));
    m.multipathPercent = float(rnd_.Uniform(0.0, 2.0));
    m.pilotKHz = float(rnd_.Uniform(0.0, 0.1));
  }

  if (m.rds) {
    m.rdsInjectionKHz = float(3.5 + 0.05 * rnd_.Gaussian());
    // Weak signals decode worse.
    const double margin = std::clamp((m.rfDbuv - 20.0) / 30.0, 0.0, 1.0);
    m.rdsQualityPercent = float(std::clamp(70.0 + 30.0 * margin + rnd_.Gaussian(), 0.0, 100.0));
    m.bitErrorRate = float(std::max(0.0, (1.0 - margin) * 0.05 + 0.002 * rnd_.Uniform(0, 1)));
    const double expected = kGroupsPerSecond * frameIntervalSec;
    for (const GroupShare& g : kGroupMix) {
      if (g.type == 8 && !station->tp) continue;
      if (rnd_.Chance(std::min(1.0, g.share * expected))) {
        (g.b ? m.groupsB : m.groupsA) |= uint16_t(1u << g.type);
      }
    }
    if (clockGroup) m.groupsA |= uint16_t(1u << 4);
  } else {
    m.rdsInjectionKHz = float(rnd_.Uniform(0.0, 0.1));
    m.bitErrorRate = 0.5f;
  }
  return m;
}

}  // namespace qvsim
