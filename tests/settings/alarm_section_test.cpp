// The [Alarms] section through the settings store's public functions.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/config_store.h"
#include "tests/support/files.h"

namespace qv {
namespace {

using qvtest::ReadAll;
using qvtest::WriteDirect;

// The decimal separator passed to the store: with "," a value of 28.5 is written as "28,5".
const QString kComma = QStringLiteral(",");

class AlarmSectionTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("qv7300cl.ini")); }

  // Writes the raw bytes to the test's file, loads them, and returns only the alarm part of the
  // loaded configuration.
  TAlarmConfig LoadAlarms(const QByteArray& bytes) {
    WriteDirect(Path(), bytes);
    TConfigData config;
    LoadConfig(config, Path(), kComma);
    return config.Alarms;
  }

  QTemporaryDir dir_;
};

// SaveConfig returns an empty result on success, so ASSERT_FALSE means the save went through.
TEST_F(AlarmSectionTest, ChangedAlarmsAreWrittenAsOneSection) {
  TConfigData c = DefaultConfig();
  c.Alarms.Rule(TAlarmKind::Carrier).On = 28.5;
  c.Alarms.Rule(TAlarmKind::Silence).TimeOffMs = 2500;
  c.Alarms.Notifications = false;
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  const QByteArray text = ReadAll(Path());
  // The section comes last, after a blank line, with every key in the same order. Times are in
  // seconds: TimeOffMs 2500 is written as "2,5". PI, PS and Link have only time keys.
  const QByteArray section =
      "\n\n[Alarms]\n"
      "CarrierOn=28,5\nCarrierOff=35\nCarrierTimeOn=10\nCarrierTimeOff=10\n"
      "OvermodulationOn=5\nOvermodulationOff=2\nOvermodulationTimeOn=10\n"
      "OvermodulationTimeOff=30\n"
      "PilotOn=4\nPilotOff=5\nPilotTimeOn=10\nPilotTimeOff=10\n"
      "RdsOn=1\nRdsOff=1,5\nRdsTimeOn=10\nRdsTimeOff=10\n"
      "PiTimeOn=10\nPiTimeOff=10\n"
      "PsTimeOn=30\nPsTimeOff=10\n"
      "SilenceOn=-30\nSilenceOff=-25\nSilenceTimeOn=30\nSilenceTimeOff=2,5\n"
      "MultipathOn=30\nMultipathOff=20\nMultipathTimeOn=60\nMultipathTimeOff=30\n"
      "LinkTimeOn=0\nLinkTimeOff=0\n"
      "Notifications=0\n";
  ASSERT_TRUE(text.endsWith(section)) << text.toStdString();
  EXPECT_EQ(text.count("[Alarms]"), 1);

  TConfigData loaded;
  LoadConfig(loaded, Path(), kComma);
  // The written section loads back to exactly the saved alarm settings.
  EXPECT_EQ(loaded.Alarms, c.Alarms);
}

// A file the client wrote before there were alarm settings, or with default ones only, is saved
// without a section: byte for byte as it was.
TEST_F(AlarmSectionTest, FileWithoutTheSectionStaysAsItWasWhileAlarmsAreDefault) {
  const QByteArray written =
      "[Band Analyzer]\nSTEP=2\n\n\n[Audio]\nAUDIOPOORT=4000\nAUDIODEF=1\nAUDIOCUSTOM=\n";
  WriteDirect(Path(), written);
  TConfigData c;
  LoadConfig(c, Path(), kComma);
  EXPECT_EQ(c.Alarms, TAlarmConfig());
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  const QByteArray once = ReadAll(Path());
  EXPECT_FALSE(once.contains("Alarms")) << once.toStdString();
  // A second save of the same record must not change a single byte.
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  EXPECT_EQ(ReadAll(Path()), once);

  // Alarm settings given back to their defaults keep the section the file has.
  c.Alarms.Rule(TAlarmKind::Pilot).TimeOnMs = 5000;
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  c.Alarms = TAlarmConfig();
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  const QByteArray reset = ReadAll(Path());
  EXPECT_TRUE(reset.contains("[Alarms]\nCarrierOn=30\n")) << reset.toStdString();
  EXPECT_TRUE(reset.contains("PilotTimeOn=10\n")) << reset.toStdString();
  TConfigData loaded;
  LoadConfig(loaded, Path(), kComma);
  EXPECT_EQ(loaded.Alarms, TAlarmConfig());
}

TEST_F(AlarmSectionTest, SectionOfAnyCaseIsCompletedInItsSpelling) {
  // Lower-case section and key, CRLF line ends, a comment and an unknown key.
  WriteDirect(Path(), "[alarms]\r\ncarrieron=25\r\n; note\r\nOwnKey=kept\r\n");
  TConfigData c;
  LoadConfig(c, Path(), kComma);
  EXPECT_EQ(c.Alarms.Rule(TAlarmKind::Carrier).On, 25.0);
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  const QByteArray text = ReadAll(Path());
  // The file is written with LF line ends, and the existing key keeps its lower-case spelling.
  EXPECT_TRUE(text.startsWith("[alarms]\ncarrieron=25\n")) << text.toStdString();
  // The comment and the unknown key stay where they were; the missing keys follow them in their
  // standard spelling.
  EXPECT_TRUE(text.contains("; note\nOwnKey=kept\nCarrierOff=35\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("LinkTimeOff=0\nNotifications=1\n")) << text.toStdString();
  EXPECT_EQ(text.count("[alarms]") + text.count("[Alarms]"), 1);
}

TEST_F(AlarmSectionTest, InvalidValuesFallBackOrAreClamped) {
  struct Case {
    const char* Lines;
    TAlarmKind Kind;
    TAlarmRule Expected;
  };
  const TAlarmConfig defaults;
  const auto rule = [&](TAlarmKind kind) { return defaults.Rule(kind); };
  // Text such as "abc", NAN or an empty value keeps the default. Both "32.5" and "-35,5" are read.
  // On 40 above Carrier's default clear value of 35 moves the clear value up to 40. 1E6 is clamped
  // to 130, and the clear value then follows it. For Multipath the clear value may not exceed the
  // raise value, so 45 becomes 30. Times in seconds: 0,25 gives 250 ms, -3 gives 0, 0,0004 rounds
  // to 0 ms. PI ignores On and Off.
  const Case cases[] = {
      {"CarrierOn=abc\n", TAlarmKind::Carrier, rule(TAlarmKind::Carrier)},
      {"CarrierOn=NAN\nCarrierOff=\n", TAlarmKind::Carrier, rule(TAlarmKind::Carrier)},
      {"CarrierOn=32.5\n", TAlarmKind::Carrier, {32.5, 35, 10000, 10000}},
      {"CarrierOn=40\n", TAlarmKind::Carrier, {40, 40, 10000, 10000}},  // clear moved up
      {"CarrierOn=1E6\nCarrierOff=-1E6\n", TAlarmKind::Carrier, {130, 130, 10000, 10000}},
      {"MultipathOff=45\n", TAlarmKind::Multipath, {30, 30, 60000, 30000}},
      {"SilenceOn=-40\nSilenceOff=-35,5\n", TAlarmKind::Silence, {-40, -35.5, 30000, 5000}},
      {"PilotTimeOn=0,25\nPilotTimeOff=-3\n", TAlarmKind::Pilot, {4, 5, 250, 0}},
      {"PilotTimeOn=1E300\n", TAlarmKind::Pilot, {4, 5, kMaxAlarmTimeMs, 10000}},
      {"PilotTimeOn=0,0004\n", TAlarmKind::Pilot, {4, 5, 0, 10000}},
      {"PiOn=3\nPiOff=4\nPiTimeOn=2\n", TAlarmKind::Pi, {0, 0, 2000, 10000}},
      {"LinkTimeOn=x\nLinkTimeOff=1.5\n", TAlarmKind::Link, {0, 0, 0, 1500}},
  };
  for (const Case& c : cases) {
    const TAlarmConfig loaded = LoadAlarms(QByteArray("[Alarms]\n") + c.Lines);
    EXPECT_EQ(loaded.Rule(c.Kind), c.Expected) << c.Lines;
    // A bad line may change only its own kind's rule.
    for (TAlarmKind other : kAllAlarmKinds) {
      if (other != c.Kind) {
        EXPECT_EQ(loaded.Rule(other), defaults.Rule(other)) << c.Lines;
      }
    }
  }
  // Only a number is read for Notifications; "no" keeps the default, true.
  EXPECT_FALSE(LoadAlarms("[Alarms]\nNotifications=0\n").Notifications);
  EXPECT_TRUE(LoadAlarms("[Alarms]\nNotifications=no\n").Notifications);
}

TEST_F(AlarmSectionTest, OutOfRangeRecordIsSavedClamped) {
  TConfigData c = DefaultConfig();
  // The rule is clamped on save: 150 becomes 100, the clear value follows it to 100, -5 ms becomes
  // 0, and 10,000,000 ms (10,000 s) is written as 3600 s.
  c.Alarms.Rule(TAlarmKind::Multipath) = {150, 160, -5, 10000000};
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  const QByteArray text = ReadAll(Path());
  EXPECT_TRUE(
      text.contains("MultipathOn=100\nMultipathOff=100\nMultipathTimeOn=0\n"
                    "MultipathTimeOff=3600\n"))
      << text.toStdString();
}

}  // namespace
}  // namespace qv
