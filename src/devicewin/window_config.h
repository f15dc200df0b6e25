// How the device window's settings copy turns into what the window shows: the colour zones of
// its LED meters (from the thresholds), the band analyzer's colours and options, and the
// series of the time chart. Pure functions of the settings record.
#pragma once

#include <vector>

#include "measure/band_analyzer.h"
#include "measure/color.h"
#include "settings/config_data.h"

namespace qv {

// The meters whose colour zones come from the settings.
enum class TMeterZone {
  Rf,     // ledTRF, ledRF: below RfLowThreshold red, above lime
  Mpx,    // ledTMPX, ledMPX, ledMPXN, ledMPXP
  Pilot,  // ledPILOT
  Rds,    // ledRDS
};

// Values and colours for SetColorsAt: Colors has one entry more than Values.
struct TZones {
  std::vector<double> Values;
  std::vector<TColor> Colors;

  bool operator==(const TZones&) const = default;
};

TZones MeterZones(TMeterZone meter, const TConfigData& config);

// Colours 11..16 of the settings (a hidden band fill is drawn fully transparent).
TBandColors BandColorsOf(const TConfigData& config);

}  // namespace qv
