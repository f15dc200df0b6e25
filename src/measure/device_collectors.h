// The eleven collectors of a device window, in the order of the frame's quantities (MPX total,
// positive and negative peak, mean, minimum, left, right, RF, pilot, RDS, multipath): unit,
// merging rule and whether it counts a distribution. The index is also the chart series key.
#pragma once

#include <array>

#include "measure/value_collector.h"

namespace qv {

inline constexpr int kDeviceCollectorCount = 11;

// The eleven quantities of a measurement frame; the value is the collector index and the key of
// the quantity's series on the time chart.
enum TQuantity : int {
  qtMpx = 0,    // MPX total deviation, kHz
  qtMpxPos,     // positive peak deviation (doubled as sent), kHz
  qtMpxNeg,     // negative peak deviation (doubled as sent), kHz
  qtMpxMean,    // mean deviation, kHz
  qtMpxMin,     // minimum deviation, kHz
  qtLeft,       // left audio level, dB
  qtRight,      // right audio level, dB
  qtRf,         // RF level, dBµV
  qtPilot,      // pilot injection, kHz
  qtRds,        // RDS injection, kHz
  qtMultipath,  // multipath, %
};
inline constexpr double kDeviationLowLimit = 75.0;   // kHz
inline constexpr double kDeviationHighLimit = 80.0;  // kHz

struct TCollectorSetup {
  const char* Unit;
  TBucketRule Rule;
  bool Distribution;  // counted with the limits kDeviationLowLimit and kDeviationHighLimit
};

inline constexpr std::array<TCollectorSetup, kDeviceCollectorCount> kDeviceCollectorSetups = {{
    {"kHz", TBucketRule::brMax, true},
    {"kHz", TBucketRule::brMax, true},
    {"kHz", TBucketRule::brMax, true},
    {"kHz", TBucketRule::brMean, false},
    {"kHz", TBucketRule::brMin, false},
    {"dB", TBucketRule::brMax, false},
    {"dB", TBucketRule::brMax, false},
    {"dBµV", TBucketRule::brMean, false},
    {"kHz", TBucketRule::brMean, false},
    {"kHz", TBucketRule::brMean, false},
    {"%", TBucketRule::brMean, false},
}};

// Eleven reset collectors configured as the table says.
std::array<TValueCollector, kDeviceCollectorCount> MakeDeviceCollectors();

}  // namespace qv
