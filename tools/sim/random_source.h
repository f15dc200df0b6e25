// Seeded noise for the simulator: the same seed gives the same sequence of values.
#pragma once

#include <QRandomGenerator>

namespace qvsim {

class RandomSource {
 public:
  explicit RandomSource(quint32 seed) : gen_(seed) {}

  double Uniform(double low, double high) { return low + (high - low) * gen_.generateDouble(); }
  // Standard normal deviate (Box-Muller).
  double Gaussian();
  bool Chance(double probability) { return gen_.generateDouble() < probability; }
  // Integer in [low, high).
  int Range(int low, int high) { return int(gen_.bounded(low, high)); }
  quint32 Next() { return gen_.generate(); }

 private:
  QRandomGenerator gen_;
};

}  // namespace qvsim
