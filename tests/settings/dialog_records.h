// Settings records for the tests of the settings dialog and of saving: one whose every field the
// dialog edits differs from its default (and some it must not touch too), and what each page's
// "Default" makes of it, written out from the dialog's description.
#pragma once

#include "measure/color.h"
#include "settings/config_data.h"
#include "settings/settings_pages.h"

namespace qvtest {

inline qv::TConfigData EditedRecord() {
  using namespace qv;
  TConfigData c = DefaultConfig();
  c.ScanStep = 3;
  c.ScanFrom = 88100;
  c.ScanTo = 99950;
  c.BandSmooth = false;
  c.ShowBalloons = false;
  c.ZoomMode = 1;
  c.ValuesOnCursors = false;
  c.ShowDateTime = false;
  for (int i = 0; i < kVisualCount; ++i) {
    c.Visuals[i].Color = int32_t(RgbColor(uint8_t(10 * i), uint8_t(200 - 5 * i), 77));
    c.Visuals[i].Visible = !c.Visuals[i].Visible;
  }
  c.Visuals[viBandBorder].Visible = true;  // the dialog keeps one of the two band parts shown
  c.Visuals[viLineWidth].Color = 4;
  c.Language = QStringLiteral("de");
  c.MapPlacement = 1;
  c.LedTheme = 2;
  c.StreamPort = 8000;
  c.UseDefaultPlayer = false;
  c.PlayerPath = QStringLiteral("/usr/bin/mpv");
  c.Alarms.Rule(TAlarmKind::Carrier) = {25.5, 31.0, 4000, 12500};
  c.Alarms.Rule(TAlarmKind::Multipath).On = 45.0;
  c.Alarms.Rule(TAlarmKind::Ps).TimeOnMs = 90000;
  c.Alarms.Notifications = false;
  c.History.Rows10sMs = 3 * 24 * 3600 * 1000LL;
  c.History.Rows15minMs = 400 * 24 * 3600 * 1000LL;
  // Not on any page.
  c.WindowWidth = 1280;
  c.WindowMaximized = true;
  c.ListHeight = 222;
  c.MapZoom = 150;
  c.MapScrollX = 30;
  c.MapGrayscale = true;
  c.DeviceColumn0Width = 300;
  c.MpxMinThreshold = 70.5;
  c.RfLowThreshold = 12.0;
  c.Alarms.Rule(TAlarmKind::Link).TimeOnMs = 20000;
  return c;
}

// The fields "Default" on page `tag` resets; any other tag resets the whole record.
inline void ResetPage(qv::TConfigData& c, int tag) {
  using namespace qv;
  const TConfigData& d = DefaultConfig();
  switch (tag) {
    case spCommonVisuals:
      c.LedTheme = d.LedTheme;
      for (int i : {viBackground, viGrid, viCursor, viAxis, viLineWidth})
        c.Visuals[i].Color = d.Visuals[i].Color;
      break;
    case spBandAnalyzer:
      c.ScanStep = d.ScanStep;
      c.ScanFrom = d.ScanFrom;
      c.ScanTo = d.ScanTo;
      c.BandSmooth = d.BandSmooth;
      c.ShowBalloons = d.ShowBalloons;
      c.ValuesOnCursors = d.ValuesOnCursors;
      c.ShowDateTime = d.ShowDateTime;
      c.ZoomMode = d.ZoomMode;
      for (int i : {viBandBorder, viBandFill}) c.Visuals[i] = d.Visuals[i];
      for (int i : {viBalloonBorder, viBalloonText, viBalloonInactive, viBalloonActive})
        c.Visuals[i].Color = d.Visuals[i].Color;
      break;
    case spFmSpectrum:
      for (int i = viMpx; i <= viMultipath; ++i) c.Visuals[i] = d.Visuals[i];
      break;
    case spLanguage:
      c.Language.clear();  // no language stored: the environment's is in effect
      break;
    case spMap:
      c.MapPlacement = 0;
      break;
    case spAudioManager:
      c.StreamPort = 3018;
      c.UseDefaultPlayer = true;
      c.PlayerPath.clear();
      break;
    case spAlarms:
      for (TAlarmKind kind : kAllAlarmKinds) {
        if (kind != TAlarmKind::Link) c.Alarms.Rule(kind) = TAlarmConfig().Rule(kind);
      }
      c.Alarms.Notifications = true;
      break;
    case spHistory:
      c.History = THistoryRetention();
      break;
    default:
      c = d;
  }
}

}  // namespace qvtest
