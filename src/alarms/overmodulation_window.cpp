/*
 * Counts deviation values into a ring of one-second slots, and sums the slots still inside the
 * window to give the share above the limit.
 */
#include "alarms/overmodulation_window.h"

namespace qv {

void TOvermodulationWindow::Add(double mpxKhz, int64_t observedMs) {
  const int64_t second = observedMs / 1000;
  TSlot& slot = slots_[static_cast<size_t>(second % kSeconds)];
  // A slot still holding an older second at the same index is reset before counting, e.g. second
  // 125 reuses slot 5 from second 65.
  if (slot.Second != second) slot = TSlot{second, 0, 0};
  ++slot.Values;
  if (mpxKhz > kDeviationLimitKhz) ++slot.Above;
}

std::optional<double> TOvermodulationWindow::SharePercent(int64_t observedMs) const {
  const int64_t now = observedMs / 1000;
  int64_t values = 0;
  int64_t above = 0;
  for (const TSlot& slot : slots_) {
    if (slot.Second > now - kSeconds && slot.Second <= now) {
      values += slot.Values;
      above += slot.Above;
    }
  }
  if (values == 0) return std::nullopt;
  return 100.0 * static_cast<double>(above) / static_cast<double>(values);
}

}  // namespace qv
