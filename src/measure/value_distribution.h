// Counts of values on steps of 0.01, and the share of values at or above each step.
// Cumulative counts and percentages are derived when the bins are read, so counting a value
// costs one ordered-map lookup. Not thread-safe; owned by one TValueCollector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace qv {

struct TDistributionBin {
  double Value = 0;        // a multiple of 0.01, or one of the three marker values
  int64_t Count = 0;       // values that fell on this bin
  double Percentage = 0;   // share of counted values at or above this bin, in percent
  int64_t Cumulative = 0;  // counted values at or above this bin

  bool operator==(const TDistributionBin&) const = default;
};

class TValueDistribution {
 public:
  void Clear();
  bool Empty() const { return bins_.empty(); }

  // Creates the three marker bins 0, low and high (count 0) unless bins exist already.
  // Equal marker values give as many bins of that value, in this order.
  void EnsureMarkers(double low, double high);

  // Rounds `value` to the nearest multiple of 0.01 (halves to even) and counts it on the bin of
  // exactly that value (the first of equal bins), creating the bin when needed. NaN is ignored.
  void Count(double value);

  std::size_t BinCount() const { return binCount_; }
  int64_t CountedValues() const { return counted_; }

  // Calls `visit(const TDistributionBin&)` for every bin, ascending by value.
  template <typename Visit>
  void ForEachBin(Visit&& visit) const;

  std::vector<TDistributionBin> Bins() const;

  static double RoundToStep(double value);

 private:
  struct TEntry {
    int64_t Count = 0;
    int Records = 1;  // bins sharing this value: only the first receives counts
  };
  std::map<double, TEntry> bins_;
  std::size_t binCount_ = 0;
  int64_t counted_ = 0;
};

template <typename Visit>
void TValueDistribution::ForEachBin(Visit&& visit) const {
  int64_t before = 0;
  const auto percentOf = [this](int64_t cumulative) {
    return counted_ > 0 ? static_cast<double>(cumulative) / static_cast<double>(counted_) * 100.0
                        : 0.0;
  };
  for (const auto& [value, entry] : bins_) {
    const int64_t atOrAbove = counted_ - before;
    visit(TDistributionBin{value, entry.Count, percentOf(atOrAbove), atOrAbove});
    before += entry.Count;
    for (int extra = 1; extra < entry.Records; ++extra) {
      const int64_t rest = counted_ - before;
      visit(TDistributionBin{value, 0, percentOf(rest), rest});
    }
  }
}

}  // namespace qv
