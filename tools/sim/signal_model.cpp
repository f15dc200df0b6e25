/*
 * Builds one simulated receiver frame per call: RF level comes from the band model, MPX and audio
 * levels are random walks kept in the members between calls when a station is tuned, and they are
 * independent noise near zero otherwise. RDS quality and group bits are then drawn from the RF
 * level and the frame interval.
 */
#include "tools/sim/signal_model.h"

#include <algorithm>

namespace qvsim {

namespace {

// Average RDS group rate (groups per second) and the mix of group types a typical station sends.
constexpr double kGroupsPerSecond = 11.4;
// Group type, whether it is the B version, and its share of all groups.
struct GroupShare {
  int Type;
  bool B;
  double Share;
};
constexpr GroupShare kGroupMix[] = {
    {0, false, 0.40}, {2, false, 0.35}, {1, false, 0.05}, {8, false, 0.10}, {15, true, 0.02}};

}  // namespace

Measurement SignalModel::Next(uint32_t timeCounter, uint16_t frequency10kHz,
                              double frameIntervalSec, bool clockGroup) {
  // 10 kHz units to kHz, e.g. 9680 becomes 96800.
  const int kHz = int(frequency10kHz) * 10;
  const Station* station = StationAt(kHz);
  Measurement m;
  m.TimeCounter = timeCounter;
  m.Frequency10kHz = frequency10kHz;
  m.RfDbuv = float(BandLevelDbuv(kHz) + 0.6 * rnd_.Gaussian());

  if (station) {
    // A slow random walk towards 70 kHz, with a short overshoot now and then.
    mpx_ += 0.15 * (70.0 - mpx_) + 1.2 * rnd_.Gaussian();
    double total = std::clamp(mpx_, 40.0, 74.5);
    // The clamp keeps the walk at or below 74.5, so readings above 75 kHz only come from this 3%
    // overshoot.
    if (rnd_.Chance(0.03)) total = rnd_.Uniform(75.5, 82.0);
    m.MpxTotalKHz = float(total);
    m.PositivePeakKHz = float(total * rnd_.Uniform(0.93, 1.0));
    m.NegativePeakKHz = float(total * rnd_.Uniform(0.90, 1.0));
    m.MeanKHz = float(total * rnd_.Uniform(0.50, 0.60));
    m.MinimumKHz = float(total * rnd_.Uniform(0.10, 0.25));
    left_ = std::clamp(left_ + 0.2 * (-9.0 - left_) + 1.5 * rnd_.Gaussian(), -20.0, 0.0);
    right_ = std::clamp(right_ + 0.2 * (-9.0 - right_) + 1.5 * rnd_.Gaussian(), -20.0, 0.0);
    m.LeftDb = float(left_);
    m.RightDb = float(station->Stereo ? right_ : left_);
    m.MultipathPercent = float(std::clamp(4.0 + 2.0 * rnd_.Gaussian(), 0.0, 100.0));
    m.Stereo = station->Stereo;
    m.PilotKHz = float(station->Stereo ? 6.8 + 0.05 * rnd_.Gaussian() : 0.05 * rnd_.Uniform(0, 1));
    m.Rds = station->Rds;
  } else {
    m.MpxTotalKHz = float(rnd_.Uniform(2.0, 8.0));
    m.PositivePeakKHz = float(m.MpxTotalKHz * rnd_.Uniform(0.8, 1.0));
    m.NegativePeakKHz = float(m.MpxTotalKHz * rnd_.Uniform(0.8, 1.0));
    m.MeanKHz = float(m.MpxTotalKHz * 0.5);
    m.MinimumKHz = float(m.MpxTotalKHz * 0.1);
    m.LeftDb = float(rnd_.Uniform(-40.0, -30.0));
    m.RightDb = float(rnd_.Uniform(-40.0, -30.0));
    m.MultipathPercent = float(rnd_.Uniform(0.0, 2.0));
    m.PilotKHz = float(rnd_.Uniform(0.0, 0.1));
  }

  if (m.Rds) {
    m.RdsInjectionKHz = float(3.5 + 0.05 * rnd_.Gaussian());
    // Weak signals decode worse.
    const double margin = std::clamp((m.RfDbuv - 20.0) / 30.0, 0.0, 1.0);
    m.RdsQualityPercent = float(std::clamp(70.0 + 30.0 * margin + rnd_.Gaussian(), 0.0, 100.0));
    m.BitErrorRate = float(std::max(0.0, (1.0 - margin) * 0.05 + 0.002 * rnd_.Uniform(0, 1)));
    // Example: a 0.1 s interval expects 1.14 groups, so group 0 is seen with chance 0.40 x 1.14 =
    // 0.456; longer intervals saturate at 1.
    const double expected = kGroupsPerSecond * frameIntervalSec;
    for (const GroupShare& g : kGroupMix) {
      if (g.Type == 8 && !station->Tp) continue;
      if (rnd_.Chance(std::min(1.0, g.Share * expected))) {
        (g.B ? m.GroupsB : m.GroupsA) |= uint16_t(1u << g.Type);
      }
    }
    if (clockGroup) m.GroupsA |= uint16_t(1u << 4);
  } else {
    m.RdsInjectionKHz = float(rnd_.Uniform(0.0, 0.1));
    m.BitErrorRate = 0.5f;
  }
  return m;
}

}  // namespace qvsim
