/*
 * Keeps value counts in an ordered map keyed by the rounded value; Bins expands that map through
 * ForEachBin.
 */
#include "measure/value_distribution.h"

#include <cmath>

namespace qv {

void TValueDistribution::Clear() {
  bins_.clear();
  binCount_ = 0;
  counted_ = 0;
}

void TValueDistribution::EnsureMarkers(double low, double high) {
  if (!bins_.empty()) return;
  for (const double marker : {0.0, low, high}) {
    if (std::isnan(marker)) continue;
    auto [it, inserted] = bins_.try_emplace(marker);
    // A repeated marker adds a record, not a key: low = high = 5 gives keys 0 and 5 (Records 2)
    // and binCount_ 3.
    if (!inserted) ++it->second.Records;
    ++binCount_;
  }
}

void TValueDistribution::Count(double value) {
  // NaN input stays NaN after rounding and is dropped here.
  const double rounded = RoundToStep(value);
  if (std::isnan(rounded)) return;
  auto [it, inserted] = bins_.try_emplace(rounded);
  if (inserted) ++binCount_;
  ++it->second.Count;
  ++counted_;
}

std::vector<TDistributionBin> TValueDistribution::Bins() const {
  std::vector<TDistributionBin> out;
  out.reserve(binCount_);
  ForEachBin([&out](const TDistributionBin& bin) { out.push_back(bin); });
  return out;
}

double TValueDistribution::RoundToStep(double value) {
  return std::nearbyint(value * 100.0) / 100.0;
}

}  // namespace qv
