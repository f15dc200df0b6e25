// The simulated receiver's measurements: MPX deviation around 70 kHz with noise and occasional
// overshoots above 75 kHz, audio levels, RF level of the station on the tuned frequency (or the
// noise floor), pilot and RDS injection when the station has stereo and RDS, and the RDS group
// types received between two frames. One model per data session; not thread-safe.
#pragma once

#include "tools/sim/measurement.h"
#include "tools/sim/random_source.h"
#include "tools/sim/stations.h"

namespace qvsim {

class SignalModel {
 public:
  explicit SignalModel(quint32 seed) : rnd_(seed) {}

  // The next measurement at the tuned frequency (10 kHz units). `frameIntervalSec` is the time
  // since the previous frame, which sets how many RDS groups arrive in between; `clockGroup`
  // marks the frame in which the minute's clock-time group (4A) arrived.
  Measurement Next(uint32_t timeCounter, uint16_t frequency10kHz, double frameIntervalSec,
                   bool clockGroup);

 private:
  RandomSource rnd_;
  double mpx_ = 68;
  double left_ = -9;
  double right_ = -9;
};

}  // namespace qvsim
