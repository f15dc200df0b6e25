// The quantities of a measurement frame as the device window uses them, and the nine Main-tab
// quantities with their labels, balloons and collectors.
#pragma once

#include <array>

#include "link/messages.h"
#include "measure/device_collectors.h"

namespace qv {

// The eleven values in collector order (MPX total, positive and negative peak doubled, mean,
// minimum, left, right, RF, pilot, RDS, multipath).
using TFrameQuantities = std::array<double, kDeviceCollectorCount>;
TFrameQuantities FrameQuantities(const msg::Measurement& m);

// Short names of the eleven quantities in collector order (mpx, mpxPos, ...), for tools.
inline constexpr std::array<const char*, kDeviceCollectorCount> kQuantityKeys = {
    "mpx",   "mpxPos", "mpxNeg", "mpxMean", "mpxMin",   "left",
    "right", "rf",     "pilot",  "rds",     "multipath"};

struct TMainQuantity {
  int Tag;              // label tag, 1..9
  const char* Caption;  // caption label of the meter
  const char* Title;    // title of the value balloon
  TQuantity Collector;
};

inline constexpr int kMainQuantityCount = 9;
// In tag order.
inline constexpr std::array<TMainQuantity, kMainQuantityCount> kMainQuantities = {{
    {1, "MPXN", "MPX Neg", qtMpxNeg},
    {2, "MPXP", "MPX Pos", qtMpxPos},
    {3, "MPX", "MPX", qtMpx},
    {4, "LEFT", "LEFT", qtLeft},
    {5, "RIGHT", "RIGHT", qtRight},
    {6, "PILOT", "PILOT", qtPilot},
    {7, "RDS", "RDS", qtRds},
    {8, "MULTIPATH", "MULTIPATH", qtMultipath},
    {9, "RF", "RF", qtRf},
}};

}  // namespace qv
