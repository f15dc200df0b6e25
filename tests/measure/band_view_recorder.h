// A chart view that keeps what the band analyzer reported to it.
#pragma once

#include <vector>

#include "measure/band_analyzer.h"

namespace qvtest {

// Each overridden callback stores its argument, so tests can compare the last curve, axes, scroll
// bar, marker and reference level with expected values.
class TBandViewRecorder : public qv::IBandView {
 public:
  // A replacement overwrites Curve and CurveAppended extends it, so Curve follows the analyzer's
  // curve. Replacements and Repaints count calls and keep no values.
  void CurveReplaced(std::span<const qv::TCurvePoint> points) override {
    Curve.assign(points.begin(), points.end());
    ++Replacements;
  }
  void CurveAppended(const qv::TCurvePoint& point) override { Curve.push_back(point); }
  void AxesChanged(const qv::TAxisRange& b, const qv::TAxisRange& l) override {
    Bottom = b;
    Left = l;
  }
  void ScrollBarChanged(const qv::TBandScrollBar& b) override { Bar = b; }
  void MarkerMoved(double frequency) override { Marker = frequency; }
  void RefLevelMoved(double level) override { Ref = level; }
  void RepaintRequested() override { ++Repaints; }

  std::vector<qv::TCurvePoint> Curve;
  qv::TAxisRange Bottom;
  qv::TAxisRange Left;
  qv::TBandScrollBar Bar;
  double Marker = 0;
  double Ref = 0;
  int Replacements = 0;
  int Repaints = 0;
};

}  // namespace qvtest
