#include "devicewin/device_quantities.h"

namespace qv {

TFrameQuantities FrameQuantities(const msg::Measurement& m) {
  return {double(m.mpx),
          double(m.posPeakHalf) * 2.0,
          double(m.negPeakHalf) * 2.0,
          double(m.mpxMean),
          double(m.mpxMin),
          double(m.left),
          double(m.right),
          double(m.rf),
          double(m.pilot),
          double(m.rds),
          double(m.multipath)};
}

}  // namespace qv
