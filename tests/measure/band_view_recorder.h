// A chart view that keeps what the band analyzer reported to it.
#pragma once

#include <vector>

#include "measure/band_analyzer.h"

namespace qvtest {

class TBandViewRecorder : public qv::IBandView {
 public:
  void CurveReplaced(std::span<const qv::TCurvePoint> points) override {
    curve.assign(points.begin(), points.end());
    ++replacements;
  }
  void CurveAppended(const qv::TCurvePoint& point) override { curve.push_back(point); }
  void AxesChanged(const qv::TAxisRange& b, const qv::TAxisRange& l) override {
    bottom = b;
    left = l;
  }
  void ScrollBarChanged(const qv::TBandScrollBar& b) override { bar = b; }
  void MarkerMoved(double frequency) override { marker = frequency; }
  void RefLevelMoved(double level) override { ref = level; }
  void RepaintRequested() override { ++repaints; }

  std::vector<qv::TCurvePoint> curve;
  qv::TAxisRange bottom;
  qv::TAxisRange left;
  qv::TBandScrollBar bar;
  double marker = 0;
  double ref = 0;
  int replacements = 0;
  int repaints = 0;
};

}  // namespace qvtest
