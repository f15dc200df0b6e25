/*
 * Pins the values of DefaultConfig, its table of visual items with names, units, colours and
 * visibility, the fact that a copy of it is independent, and how CutToMaxTextLength shortens text.
 * Each expected value here must change along with the default it checks.
 */
#include "settings/config_data.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ConfigData, DefaultScalars) {
  const TConfigData& d = DefaultConfig();
  EXPECT_EQ(d.ScanStep, 1);
  EXPECT_EQ(d.ScanFrom, 87000);
  EXPECT_EQ(d.ScanTo, 108000);
  EXPECT_TRUE(d.BandSmooth);
  EXPECT_TRUE(d.ShowBalloons);
  EXPECT_EQ(d.ZoomMode, 0);
  EXPECT_TRUE(d.ValuesOnCursors);
  EXPECT_TRUE(d.ShowDateTime);
  EXPECT_EQ(d.WindowWidth, 971);
  EXPECT_EQ(d.WindowHeight, 888);
  EXPECT_FALSE(d.WindowMaximized);
  EXPECT_EQ(d.WindowLeft, 0);
  EXPECT_EQ(d.WindowTop, 0);
  EXPECT_TRUE(d.Language.isEmpty());
  EXPECT_EQ(d.ListHeight, 100);
  EXPECT_EQ(d.ListWidth, 100);
  EXPECT_EQ(d.MapPlacement, 0);
  EXPECT_EQ(d.MapZoom, 100);
  EXPECT_EQ(d.MapScrollX, 0);
  EXPECT_EQ(d.MapScrollY, 0);
  EXPECT_FALSE(d.MapGrayscale);
  EXPECT_EQ(d.DeviceColumn0Width, 250);
  EXPECT_EQ(d.DeviceColumn1Width, 150);
  EXPECT_EQ(d.LedTheme, 0);
  EXPECT_EQ(d.MpxMinThreshold, 75.0);
  EXPECT_EQ(d.MpxMaxThreshold, 80.0);
  EXPECT_EQ(d.PilotMinThreshold, 7.5);
  EXPECT_EQ(d.PilotMaxThreshold, 7.5);
  EXPECT_EQ(d.RdsMinThreshold, 2.5);
  EXPECT_EQ(d.RdsMaxThreshold, 3.5);
  EXPECT_EQ(d.RfLowThreshold, 20.0);
  EXPECT_EQ(d.StreamPort, 3018);
  EXPECT_TRUE(d.UseDefaultPlayer);
  EXPECT_TRUE(d.PlayerPath.isEmpty());
}

TEST(ConfigData, DefaultVisuals) {
  struct Row {
    const char* Name;
    const char* Units;
    int32_t Color;
    bool Visible;
  };
  // The rows follow the index order of Visuals. An initializer list longer than kVisualCount does
  // not compile.
  const Row rows[kVisualCount] = {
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
      {"Balloon Inactive", "", 0xDDFFFF, true},
      {"Balloon Active", "", 65280, true},
      {"BACKGROUND", "", static_cast<int32_t>(0xFF00000Fu), true},
      {"GRID", "", 0, true},
      {"CURSOR", "", 65280, true},
      {"AXIS", "", 0, true},
      {"LINE WIDTH", "", 1, true},
  };
  for (int i = 0; i < kVisualCount; ++i) {
    const TVisualItem& item = DefaultConfig().Visuals[i];
    EXPECT_EQ(item.Name, QString::fromUtf8(rows[i].Name)) << i;
    EXPECT_EQ(item.Units, QString::fromUtf8(rows[i].Units)) << i;
    EXPECT_EQ(item.Color, rows[i].Color) << i;
    EXPECT_EQ(item.Visible, rows[i].Visible) << i;
  }
  EXPECT_EQ(DefaultConfig().Visuals[viLineWidth].Name, QStringLiteral("LINE WIDTH"));
  // The row's unsigned 0xFF00000F, cast to int32, is -16777201; the named index must reach the
  // same entry.
  EXPECT_EQ(DefaultConfig().Visuals[viBackground].Color, -16777201);
}

// Changing a copy must leave DefaultConfig's record as it was, and the changed copy must compare
// unequal to it.
TEST(ConfigData, RecordIsCopiedByValue) {
  TConfigData copy = DefaultConfig();
  copy.Visuals[viMpx].Color = 1;
  copy.PlayerPath = QStringLiteral("/usr/bin/mpv");
  EXPECT_EQ(DefaultConfig().Visuals[viMpx].Color, 255);
  EXPECT_TRUE(DefaultConfig().PlayerPath.isEmpty());
  EXPECT_NE(copy, DefaultConfig());
}

TEST(ConfigData, CutToMaxTextLengthCountsCodePoints) {
  // The limit is 255: longer text is cut to 255, while text of 255 or fewer is returned unchanged.
  EXPECT_EQ(CutToMaxTextLength(QString(300, u'a')), QString(255, u'a'));
  EXPECT_EQ(CutToMaxTextLength(QString(255, u'a')), QString(255, u'a'));
  EXPECT_EQ(CutToMaxTextLength(QStringLiteral("short")), QStringLiteral("short"));
  // 254 letters and then a character outside the BMP: it is the 255th and stays whole.
  const QString clef = QString::fromUtf8("\U0001D11E");
  const QString text = QString(254, u'a') + clef + clef;
  EXPECT_EQ(CutToMaxTextLength(text), QString(254, u'a') + clef);
}

}  // namespace
}  // namespace qv
