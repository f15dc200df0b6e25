// The quantities of a measurement frame as the device window uses them, and the nine Main-tab
// quantities with their labels, balloons and collectors.
#pragma once

#include <array>

#include "client/translation.h"
#include "link/messages.h"
#include "measure/device_collectors.h"

namespace qv {

// The eleven values in collector order (MPX total, positive and negative peak doubled, mean,
// minimum, left, right, RF, pilot, RDS, multipath).
using TFrameQuantities = std::array<double, kDeviceCollectorCount>;
TFrameQuantities FrameQuantities(const msg::Measurement& m);

// One measurement frame as received, for observers that judge or record every frame.
struct TMeasuredFrame {
  TFrameQuantities Values{};  // NaN (or infinite) where the frame carried no real value
  int FrequencyKHz = 0;
  bool Stereo = false;
  bool RdsPresent = false;
};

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
    {1, TranslatableText("MPXN"), TranslatableText("MPX Neg"), qtMpxNeg},
    {2, TranslatableText("MPXP"), TranslatableText("MPX Pos"), qtMpxPos},
    {3, TranslatableText("MPX"), TranslatableText("MPX"), qtMpx},
    {4, TranslatableText("LEFT"), TranslatableText("LEFT"), qtLeft},
    {5, TranslatableText("RIGHT"), TranslatableText("RIGHT"), qtRight},
    {6, TranslatableText("PILOT"), TranslatableText("PILOT"), qtPilot},
    {7, TranslatableText("RDS"), TranslatableText("RDS"), qtRds},
    {8, TranslatableText("MULTIPATH"), TranslatableText("MULTIPATH"), qtMultipath},
    {9, TranslatableText("RF"), TranslatableText("RF"), qtRf},
}};

}  // namespace qv
