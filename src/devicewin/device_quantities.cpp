/*
 * Turns a measurement message into the eleven values in collector order, doubling the two
 * half-peak fields into full peaks.
 */
#include "devicewin/device_quantities.h"

namespace qv {

TFrameQuantities FrameQuantities(const msg::Measurement& m) {
  TFrameQuantities q{};
  q[qtMpx] = m.Mpx;
  q[qtMpxPos] = double(m.PosPeakHalf) * 2.0;
  q[qtMpxNeg] = double(m.NegPeakHalf) * 2.0;
  q[qtMpxMean] = m.MpxMean;
  q[qtMpxMin] = m.MpxMin;
  q[qtLeft] = m.Left;
  q[qtRight] = m.Right;
  q[qtRf] = m.Rf;
  q[qtPilot] = m.Pilot;
  q[qtRds] = m.Rds;
  q[qtMultipath] = m.Multipath;
  return q;
}

}  // namespace qv
