// Reading a line or area series between its points.
#pragma once

#include <span>

namespace qv {

// One point of a chart series: x on the bottom axis, y on the left axis.
struct TCurvePoint {
  double X = 0;
  double Y = 0;

  bool operator==(const TCurvePoint&) const = default;
};

// The y of `points` at `x` on the straight line through the two points around x, searched from
// index `first` towards `last`: beyond the end points the line through the outer two points is
// extended. 0 when an index is negative, there are fewer than two points, or the two points
// share their x.
double SeriesValueAt(std::span<const TCurvePoint> points, int first, int last, double x);

}  // namespace qv
