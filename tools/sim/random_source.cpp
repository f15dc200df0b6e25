/*
 * Draws uniform, normal, chance and integer values from one seeded QRandomGenerator, so the same
 * seed repeats the sequence.
 */
#include "tools/sim/random_source.h"

#include <cmath>
#include <numbers>

namespace qvsim {

double RandomSource::Gaussian() {
  const double u1 = 1.0 - gen_.generateDouble();  // (0, 1]: log stays finite
  const double u2 = gen_.generateDouble();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace qvsim
