// Stations on a band curve: every maximal run of consecutive points at or above a reference
// level is one station, peaking at its highest point (the first of equal highest points).
#pragma once

#include <span>
#include <vector>

#include "measure/series_value_at.h"

namespace qv {

// Indices of the peak points in curve order. A run that reaches the last point ends there.
// A run whose highest level is 0 yields no peak.
std::vector<int> FindPeakIndices(std::span<const TCurvePoint> curve, double refLevel);

}  // namespace qv
