/*
 * Linear interpolation on a chart series, found by a forward scan for the first point right of x.
 */
#include "measure/series_value_at.h"

#include <algorithm>

namespace qv {

double SeriesValueAt(std::span<const TCurvePoint> points, int first, int last, double x) {
  const int count = static_cast<int>(points.size());
  if (first < 0 || last < 0 || count < 2) return 0;
  int s = first;
  const int end = std::min(last, count - 1);
  while (s <= end && points[static_cast<size_t>(s)].X <= x) ++s;
  // An x before the first point uses points 0 and 1, and a scan that ran past the last point uses
  // the final two, so the line is extended.
  s = std::clamp(s, 1, count - 1);
  const TCurvePoint& a = points[static_cast<size_t>(s - 1)];
  const TCurvePoint& b = points[static_cast<size_t>(s)];
  if (a.X == b.X) return 0;
  return a.Y + (x - a.X) * (b.Y - a.Y) / (b.X - a.X);
}

}  // namespace qv
