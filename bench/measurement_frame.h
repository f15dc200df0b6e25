// A measurement frame for the benchmarks: frame `i` of a stream 20 ms apart, with values that
// vary from frame to frame as a station's would.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "link/messages.h"

namespace qvbench {

inline QByteArray MeasurementFrame(uint32_t i, uint16_t frequency10kHz = 8700) {
  qv::msg::Measurement m;
  m.Time10ms = 2 * i;  // 20 ms apart
  m.Mpx = float(40 + (i * 7919 % 9000) * 0.01);
  m.PosPeakHalf = m.Mpx / 2;
  m.NegPeakHalf = m.Mpx / 2.1f;
  m.MpxMean = 30;
  m.MpxMin = 5;
  m.Left = -10;
  m.Right = -11;
  m.Rf = 60 + float(i % 10);
  m.Pilot = 6.8f;
  m.Rds = 3.5f;
  m.Multipath = float(i % 20);
  m.Frequency10kHz = frequency10kHz;
  m.Flags = 5;
  m.HasGroups = true;
  return qv::msg::EncodeMeasurement(m);
}

}  // namespace qvbench
