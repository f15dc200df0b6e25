// One measurement of the simulated receiver, in true values (the frame builder applies the wire's
// conventions, such as halving the peak deviations).
#pragma once

#include <cstdint>

namespace qvsim {

struct Measurement {
  uint32_t TimeCounter = 0;  // device time, 10 ms units
  float MpxTotalKHz = 0;
  float PositivePeakKHz = 0;
  float NegativePeakKHz = 0;
  float MeanKHz = 0;
  float MinimumKHz = 0;
  float LeftDb = 0;
  float RightDb = 0;
  float RfDbuv = 0;
  float PilotKHz = 0;
  float RdsInjectionKHz = 0;
  float MultipathPercent = 0;
  float RdsQualityPercent = 0;
  float BitErrorRate = 0;
  uint16_t Frequency10kHz = 0;
  bool Stereo = false;
  bool Rds = false;
  uint16_t GroupsA = 0;  // bit n: group nA received since the previous frame
  uint16_t GroupsB = 0;
};

}  // namespace qvsim
