// What a station is expected to broadcast. A preset of the directory may set it outright; the
// engine learns stereo and RDS from the station itself, and the history keeps what it learned.
#pragma once

#include <QString>
#include <optional>

#include "alarms/pi_pattern.h"

namespace qv {

// As a preset sets it; an empty optional (or an empty Ps) sets nothing.
struct TStationExpectations {
  std::optional<bool> Stereo;
  std::optional<bool> Rds;
  std::optional<TPiPattern> Pi;
  QString Ps;  // compared without spaces at either end

  friend bool operator==(const TStationExpectations&, const TStationExpectations&) = default;
};

// Set once the station has shown a clear pilot (RDS) while its measurements were valid.
struct TLearnedExpectations {
  bool Stereo = false;
  bool Rds = false;

  friend bool operator==(const TLearnedExpectations&, const TLearnedExpectations&) = default;
};

}  // namespace qv
