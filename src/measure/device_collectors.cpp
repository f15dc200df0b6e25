/*
 * Builds the eleven collectors from kDeviceCollectorSetups, turning on distribution counting with
 * the 75..80 kHz limits only where the table asks for it.
 */
#include "measure/device_collectors.h"

namespace qv {

std::array<TValueCollector, kDeviceCollectorCount> MakeDeviceCollectors() {
  std::array<TValueCollector, kDeviceCollectorCount> collectors;
  for (size_t i = 0; i < collectors.size(); ++i) {
    if (kDeviceCollectorSetups[i].Distribution) {
      collectors[i].SetDistributionEnabled(true);
      collectors[i].SetLimits(kDeviationLowLimit, kDeviationHighLimit);
    }
  }
  return collectors;
}

}  // namespace qv
