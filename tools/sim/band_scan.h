// One sweep of the simulated receiver across a frequency range: levels of the band (noise floor
// with noise and a peak at each station) in blocks of band scan points.
#pragma once

#include <QByteArray>
#include <optional>

#include "tools/sim/client_messages.h"
#include "tools/sim/random_source.h"

namespace qvsim {

class BandScan {
 public:
  BandScan(const BandScanRequest& request, quint32 seed, int pointsPerBlock = 50);

  // The next band scan points message, or nothing once the range (from..to inclusive, in steps
  // of the requested step) is covered.
  std::optional<QByteArray> NextBlock();
  bool Done() const { return next_ > request_.ToKHz; }

 private:
  BandScanRequest request_;
  RandomSource rnd_;
  int pointsPerBlock_;
  int next_;  // kHz of the next point to send
};

}  // namespace qvsim
