/*
 * Produces one sweep as a series of band scan points messages. Each NextBlock call takes up to
 * pointsPerBlock_ points, starting at next_ and moving by the requested step. A point's level is
 * the band level plus 0.8 times a Gaussian sample from a seeded source, so the same seed gives the
 * same sweep.
 */
#include "tools/sim/band_scan.h"

#include <QList>
#include <algorithm>
#include <cmath>

#include "tools/sim/device_messages.h"
#include "tools/sim/stations.h"

namespace qvsim {

BandScan::BandScan(const BandScanRequest& request, quint32 seed, int pointsPerBlock)
    : request_(request),
      rnd_(seed),
      pointsPerBlock_(std::clamp(pointsPerBlock, 1, kMaxScanPointsPerMessage)),
      next_(request.FromKHz) {}

std::optional<QByteArray> BandScan::NextBlock() {
  if (Done()) return std::nullopt;
  const int first = next_;
  QList<uint16_t> levels;
  // When Done() is false, next_ <= ToKHz, so at least one point is added and the block is never
  // empty.
  while (levels.size() < pointsPerBlock_ && next_ <= request_.ToKHz) {
    const double dbuv = BandLevelDbuv(next_) + 0.8 * rnd_.Gaussian();
    // Levels are sent in 0.01 dBuV and clamped to 16 bits: 23.456 becomes 2346, and a negative
    // level becomes 0.
    levels.append(uint16_t(std::clamp(std::lround(dbuv * 100), 0L, 65535L)));
    next_ += request_.StepKHz;
  }
  return BandScanPoints(uint32_t(first), levels);
}

}  // namespace qvsim
