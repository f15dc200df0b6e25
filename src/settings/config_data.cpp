/*
 * Builds the default settings record once, and cuts text to a limit counted in Unicode code points
 * rather than in UTF-16 units.
 */
#include "settings/config_data.h"

namespace qv {

namespace {

TConfigData MakeDefaultConfig() {
  struct TVisualDefault {
    const char* Name;
    const char* Units;
    int32_t Color;
    bool Visible;
  };
  // Rows are in TVisualIndex order, so row i fills Visuals[i].
  static constexpr TVisualDefault kVisuals[kVisualCount] = {
      {"MPX", "kHz", 255, true},
      {"MPX Pos", "kHz", 128, false},
      {"MPX Neg", "kHz", 16711680, false},
      {"MPX Mean", "kHz", 16776960, false},
      {"MPX Min", "kHz", 16711935, false},
      {"LEFT", "dB", 32768, true},
      {"RIGHT", "dB", 65280, true},
      {"RF Level", "dB\u00B5V", 0, true},
      {"PILOT", "kHz", 8388736, true},
      {"RDS", "kHz", 32896, true},
      {"MULTIPATH", "%", 8388608, true},
      {"Band Border", "", 255, true},
      {"Band Fill", "", 16711680, true},
      {"Balloon Border", "", 0, true},
      {"Balloon Text", "", 0, true},
      {"Balloon Inactive", "", 14548991, true},
      {"Balloon Active", "", 65280, true},
      {"BACKGROUND", "", -16777201, true},  // system colour: button face
      {"GRID", "", 0, true},
      {"CURSOR", "", 65280, true},
      {"AXIS", "", 0, true},
      {"LINE WIDTH", "", 1, true},  // pen width in pixels
  };
  TConfigData config;
  for (int i = 0; i < kVisualCount; ++i) {
    TVisualItem& item = config.Visuals[i];
    item.Color = kVisuals[i].Color;
    item.Visible = kVisuals[i].Visible;
    item.Name = QString::fromUtf8(kVisuals[i].Name);
    item.Units = QString::fromUtf8(kVisuals[i].Units);
  }
  return config;
}

}  // namespace

const TConfigData& DefaultConfig() {
  // A function-local static, built on the first call and then returned by reference to every
  // caller.
  static const TConfigData kDefault = MakeDefaultConfig();
  return kDefault;
}

QString CutToMaxTextLength(const QString& text) {
  qsizetype units = 0;
  int points = 0;
  // units counts UTF-16 code units and points counts code points; a surrogate pair advances units
  // by 2 but points by 1.
  while (units < text.size() && points < kMaxTextLength) {
    // A high surrogate without a following low one counts as one point of one unit. E.g. 254
    // letters followed by one emoji make 255 points, so all 256 units are kept.
    const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                      text.at(units + 1).isLowSurrogate();
    units += pair ? 2 : 1;
    ++points;
  }
  return text.left(units);
}

}  // namespace qv
