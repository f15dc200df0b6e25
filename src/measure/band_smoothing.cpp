/*
 * Smooths by sampling a clamped uniform B-spline with de Boor's algorithm. SmoothBandCurve picks
 * the degree and spreads parameters evenly; DeBoor evaluates one sample from the control points
 * around it.
 */
#include "measure/band_smoothing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv {
namespace {

constexpr int kDegree = 3;

// Knot i of the clamped uniform knot vector of n + 1 control points and degree k.
double Knot(int i, int n, int k) { return std::clamp(i - k, 0, n - k + 1); }

// With n = 4 and k = 3 the knots are 0,0,0,0,1,2,2,2,2; d holds at most kDegree + 1 points, so k
// must not exceed 3.
TCurvePoint DeBoor(std::span<const TCurvePoint> p, int k, double u) {
  const int n = static_cast<int>(p.size()) - 1;
  // The min keeps u at the range's end inside the last interval.
  const int span = k + std::min(static_cast<int>(std::floor(u)), n - k);
  std::array<TCurvePoint, kDegree + 1> d{};
  for (int j = 0; j <= k; ++j) d[static_cast<size_t>(j)] = p[static_cast<size_t>(j + span - k)];
  for (int r = 1; r <= k; ++r) {
    for (int j = k; j >= r; --j) {
      const double lo = Knot(j + span - k, n, k);
      const double hi = Knot(j + 1 + span - r, n, k);
      const double a = (u - lo) / (hi - lo);
      auto& dj = d[static_cast<size_t>(j)];
      const auto& dp = d[static_cast<size_t>(j - 1)];
      dj = {(1 - a) * dp.X + a * dj.X, (1 - a) * dp.Y + a * dj.Y};
    }
  }
  return d[static_cast<size_t>(k)];
}

}  // namespace

std::vector<TCurvePoint> SmoothBandCurve(std::span<const TCurvePoint> points) {
  const int count = static_cast<int>(points.size());
  std::vector<TCurvePoint> out;
  if (count == 0) return out;
  const int total = count * kSmoothingFactor;
  out.reserve(static_cast<size_t>(total));
  if (count == 1) {
    out.assign(static_cast<size_t>(total), points.front());
    return out;
  }
  const int k = std::min(kDegree, count - 1);
  const double end = count - 1 - k + 1;
  for (int j = 0; j < total; ++j) {
    // E.g. five points: k 3, end 2, total 20; j 19 gives u 2, where the last point is taken
    // exactly.
    const double u = end * j / (total - 1);
    out.push_back(j == total - 1 ? points.back() : DeBoor(points, k, u));
  }
  return out;
}

}  // namespace qv
