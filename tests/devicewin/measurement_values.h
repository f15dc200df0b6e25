// A measurement frame with a distinct, plausible value in every field, as tests feed it to the
// device core and the device window.
#pragma once

#include <cstdint>

#include "link/messages.h"

namespace qvtest {

inline qv::msg::Measurement MeasurementValues(uint16_t frequency10kHz = 8700) {
  qv::msg::Measurement m;
  m.Time10ms = 100;
  m.Mpx = 70.0f;
  m.PosPeakHalf = 37.5f;
  m.NegPeakHalf = 30.0f;
  m.MpxMean = 20.0f;
  m.MpxMin = 1.0f;
  m.Left = -10.0f;
  m.Right = -12.0f;
  m.Rf = 60.0f;
  m.Pilot = 6.8f;
  m.Rds = 3.5f;
  m.Multipath = 5.0f;
  m.RdsQuality = 90.0f;
  m.Ber = 0.01f;
  m.Frequency10kHz = frequency10kHz;
  m.Flags = 5;
  m.HasGroups = true;
  return m;
}

}  // namespace qvtest
