// Share of MPX deviation values above the deviation limit over the last 60 s of observed time,
// counted in 1-s slots: memory stays the same at any frame rate, and the window moves in whole
// seconds (it covers 59 to 60 s).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qv {

// The deviation limit of FM broadcasting, kHz (the 75 kHz line of the deviation distribution).
inline constexpr double kDeviationLimitKhz = 75.0;

class TOvermodulationWindow {
 public:
  static constexpr int kSeconds = 60;

  // Counts one deviation value (kHz) measured at observedMs; observed time never goes back.
  void Add(double mpxKhz, int64_t observedMs);

  // Percent of the values of the last kSeconds above kDeviationLimitKhz; nothing when the
  // window holds no value.
  std::optional<double> SharePercent(int64_t observedMs) const;

  void Clear() { slots_ = {}; }

 private:
  struct TSlot {
    int64_t Second = -1;  // observed second the counts belong to
    int32_t Values = 0;
    int32_t Above = 0;
  };
  std::array<TSlot, kSeconds> slots_{};
};

}  // namespace qv
