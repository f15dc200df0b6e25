// Smoothing of a scanned band curve: an approximating cubic B-spline (not forced through the
// scanned points) with uniform knots, clamped so that it starts at the first and ends at the
// last point. Its x values rise wherever the input's do.
#pragma once

#include <span>
#include <vector>

#include "measure/series_value_at.h"

namespace qv {

inline constexpr int kSmoothingFactor = 4;

// kSmoothingFactor points per input point, spread evenly over the spline's parameter range.
// Fewer than four input points lower the degree (a line through two points, a parabola
// through three); a single point is repeated.
std::vector<TCurvePoint> SmoothBandCurve(std::span<const TCurvePoint> points);

}  // namespace qv
