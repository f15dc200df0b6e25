// The values a timeline currently forces on a device's measurements and RDS items, in place of
// the signal model's own. Units as in measurement.h; not thread-safe.
#pragma once

#include <QByteArray>
#include <array>
#include <optional>

#include "tools/sim/measurement.h"
#include "tools/sim/stations.h"
#include "tools/sim/timeline.h"

namespace qvsim {

class Overrides {
 public:
  // Sets the entry's quantity, or with reset gives it back to the model (all of them for `all`).
  void Apply(const TimelineEntry& entry);

  // Replaces the forced values in a frame the model made. The numbers are sent as they are,
  // without noise; mpx sets the total and both peaks, and the mean and minimum in proportion.
  // rdsPresent and stereo set the frame's flags; rdsPresent also the group types, the RDS
  // quality and the injection (unless rds is forced as well), as for a station with or
  // without RDS.
  void ApplyTo(Measurement& m) const;

  // The station whose RDS items the device sends on `kHz`: the tuned one (`tuned`, may be null)
  // with the forced PI, PS and RDS presence; nothing when there is neither a station nor forced
  // RDS.
  std::optional<Station> RdsStation(const Station* tuned, int kHz) const;

 private:
  std::optional<float> Number(Quantity q) const { return numbers_[size_t(q)]; }

  std::array<std::optional<float>, kQuantityCount> numbers_{};  // by Quantity; ps is apart
  std::optional<QByteArray> ps_;
};

}  // namespace qvsim
