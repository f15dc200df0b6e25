// One measurement of the simulated receiver, in true values (the frame builder applies the wire's
// conventions, such as halving the peak deviations).
#pragma once

#include <cstdint>

namespace qvsim {

struct Measurement {
  uint32_t timeCounter = 0;  // device time, 10 ms units
  float mpxTotalKHz = 0;
  float positivePeakKHz = 0;
  float negativePeakKHz = 0;
  float meanKHz = 0;
  float minimumKHz = 0;
  float leftDb = 0;
  float rightDb = 0;
  float rfDbuv = 0;
  float pilotKHz = 0;
  float rdsInjectionKHz = 0;
  float multipathPercent = 0;
  float rdsQualityPercent = 0;
  float bitErrorRate = 0;
  uint16_t frequency10kHz = 0;
  bool stereo = false;
  bool rds = false;
  uint16_t groupsA = 0;  // bit n: group nA received since the previous frame
  uint16_t groupsB = 0;
};

}  // namespace qvsim
