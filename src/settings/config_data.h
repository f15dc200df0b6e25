// The settings record of the client and its default values. A plain value type: every window
// works on its own copy; nothing here is shared or locked.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "alarms/alarm_config.h"
#include "history/history_types.h"

namespace qv {

// Entries of TConfigData::Visuals. Entries 0..10 are the measured quantities of the time charts,
// 11..16 the band analyzer, 17..21 apply to every chart.
enum TVisualIndex : int {
  viMpx = 0,
  viMpxPos = 1,
  viMpxNeg = 2,
  viMpxMean = 3,
  viMpxMin = 4,
  viLeft = 5,
  viRight = 6,
  viRfLevel = 7,
  viPilot = 8,
  viRds = 9,
  viMultipath = 10,
  viBandBorder = 11,
  viBandFill = 12,
  viBalloonBorder = 13,
  viBalloonText = 14,
  viBalloonInactive = 15,
  viBalloonActive = 16,
  viBackground = 17,
  viGrid = 18,
  viCursor = 19,
  viAxis = 20,
  viLineWidth = 21,
};

inline constexpr int kVisualCount = 22;

// Longest PlayerPath (and Name/Units) in characters (Unicode code points).
inline constexpr int kMaxTextLength = 255;

// One chart series or chart element. Color is 0x00BBGGRR, or 0xFFxxxxxx for the system colour
// whose index is the low byte; for viLineWidth it is the pen width in pixels instead.
// Name and Units are fixed by the program (they always come from DefaultConfig()).
struct TVisualItem {
  int32_t Color = 0;
  bool Visible = true;
  QString Name;
  QString Units;

  friend bool operator==(const TVisualItem&, const TVisualItem&) = default;
};

struct TConfigData {
  int32_t ScanStep = 1;      // step index; the scan step is ScanStep * 5 kHz
  int32_t ScanFrom = 87000;  // kHz
  int32_t ScanTo = 108000;   // kHz
  bool BandSmooth = true;
  bool ShowBalloons = true;
  int32_t ZoomMode = 0;  // 0 from centre, 1 from marker
  bool ValuesOnCursors = true;
  bool ShowDateTime = true;
  std::array<TVisualItem, kVisualCount> Visuals{};
  int32_t WindowWidth = 971;  // pixels
  int32_t WindowHeight = 888;
  bool WindowMaximized = false;
  int32_t WindowLeft = 0;
  int32_t WindowTop = 0;
  QString Language;          // catalogue code ("de"); empty: none stored, the environment's applies
  int32_t ListHeight = 100;  // pixels, map below the list
  int32_t ListWidth = 100;   // pixels, map right of the list
  int32_t MapPlacement = 0;  // 0 map right of the list, 1 map below the list
  int32_t MapZoom = 100;     // percent
  int32_t MapScrollX = 0;
  int32_t MapScrollY = 0;
  bool MapGrayscale = false;
  int32_t DeviceColumn0Width = 250;  // pixels
  int32_t DeviceColumn1Width = 150;
  int32_t LedTheme = 0;            // 0..3; never stored in the file
  double MpxMinThreshold = 75.0;   // kHz
  double MpxMaxThreshold = 80.0;   // kHz
  double PilotMinThreshold = 7.5;  // kHz
  double PilotMaxThreshold = 7.5;  // kHz
  double RdsMinThreshold = 2.5;    // kHz
  double RdsMaxThreshold = 3.5;    // kHz
  double RfLowThreshold = 20.0;    // dBµV
  int32_t StreamPort = 3018;       // TCP port of the local audio relay
  bool UseDefaultPlayer = true;
  QString PlayerPath;         // at most kMaxTextLength characters
  TAlarmConfig Alarms;        // section [Alarms]; clamped (ClampAlarmConfig) when loaded and saved
  THistoryRetention History;  // section [History]; whole days (ClampHistoryRetention) in the file

  friend bool operator==(const TConfigData&, const TConfigData&) = default;
};

// Every default value, with the fixed names and units of the 22 visual items.
const TConfigData& DefaultConfig();

// The first kMaxTextLength code points of text (never splits a surrogate pair).
QString CutToMaxTextLength(const QString& text);

}  // namespace qv
