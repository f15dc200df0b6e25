#include "devicewin/device_quantities.h"

namespace qv {

TFrameQuantities FrameQuantities(const msg::Measurement& m) {
  return {double(m.Mpx),
          double(m.PosPeakHalf) * 2.0,
          double(m.NegPeakHalf) * 2.0,
          double(m.MpxMean),
          double(m.MpxMin),
          double(m.Left),
          double(m.Right),
          double(m.Rf),
          double(m.Pilot),
          double(m.Rds),
          double(m.Multipath)};
}

}  // namespace qv
