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
  int Collector;
};

inline constexpr int kMainQuantityCount = 9;
// In tag order.
inline constexpr std::array<TMainQuantity, kMainQuantityCount> kMainQuantities = {{
    {1, "MPXN", "MPX Neg", 2},
    {2, "MPXP", "MPX Pos", 1},
    {3, "MPX", "MPX", 0},
    {4, "LEFT", "LEFT", 5},
    {5, "RIGHT", "RIGHT", 6},
    {6, "PILOT", "PILOT", 8},
    {7, "RDS", "RDS", 9},
    {8, "MULTIPATH", "MULTIPATH", 10},
    {9, "RF", "RF", 7},
}};

}  // namespace qv
