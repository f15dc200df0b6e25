// The two settings records the saver alternates between: they differ in every stored field and
// in the length of their texts, so a file cut short or mixed from both is told apart.
#pragma once

#include "settings/config_data.h"

namespace qvtest {

inline qv::TConfigData SaverRecord(int which) {
  qv::TConfigData c = qv::DefaultConfig();
  if (which == 0) return c;
  c.ScanStep = 3;
  c.ScanFrom = 88100;
  c.ScanTo = 99950;
  c.BandSmooth = false;
  for (int i = 0; i < qv::kVisualCount; ++i) {
    c.Visuals[i].Color = 0x010203 * (i + 7);
    c.Visuals[i].Visible = !c.Visuals[i].Visible;
  }
  c.WindowWidth = 1280;
  c.Language = QStringLiteral("de");
  c.MapZoom = 250;
  c.MpxMinThreshold = 70.25;
  c.StreamPort = 8123;
  c.UseDefaultPlayer = false;
  c.PlayerPath = QStringLiteral("/opt/players/a rather long path to some media player/bin/play");
  return c;
}

}  // namespace qvtest
