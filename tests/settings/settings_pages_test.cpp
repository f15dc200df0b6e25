// The settings dialog's rules: the control bindings, the defaults of each page, the texts and
// the inactivity countdown.
#include "settings/settings_pages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <set>

#include "settings/config_store.h"
#include "tests/settings/dialog_records.h"

namespace qv {
namespace {

// Checks the settings dialog's binding layer against fixed records: the page list and its order,
// that each control is bound once, the values ControlValues shows for an edited record, how
// StoreControlValues turns shown values back into record fields with clamping and rounding,
// per-page default restoring, a round trip through the settings file, and the inactivity
// countdown. Most cases start from qvtest::EditedRecord() and compare it with DefaultConfig(), so
// a case passes only when a field's shown and stored forms agree in both directions.
// StoreControlValues writes only the controls it is given, so a case can feed a single control and
// read back the one field it touches.
TConfigData Edited() { return qvtest::EditedRecord(); }

TEST(SettingsPages, EightPagesInDialogOrder) {
  std::vector<std::pair<int, QString>> pages;
  // The tags are not in ascending order: Audio Manager (7) comes before Map (6), and Language (5)
  // comes last. The expected list therefore pins the dialog's order, not the order of the tags.
  for (const TSettingsPageInfo& p : SettingsPages())
    pages.emplace_back(p.Tag, QString::fromLatin1(p.Caption));
  EXPECT_EQ(pages, (std::vector<std::pair<int, QString>>{{2, QStringLiteral("Common Visuals")},
                                                         {3, QStringLiteral("Band Analyzer")},
                                                         {4, QStringLiteral("FM Spectrum")},
                                                         {7, QStringLiteral("Audio Manager")},
                                                         {6, QStringLiteral("Map")},
                                                         {8, QStringLiteral("Alarms")},
                                                         {9, QStringLiteral("History")},
                                                         {5, QStringLiteral("Language")}}));
}

TEST(SettingsPages, EveryControlIsBoundOnce) {
  std::set<QString> names;
  for (const TSettingsField& f : SettingsFields()) {
    // insert returns false in second when the name is already in the set, so a control bound twice
    // fails here and the message names it.
    EXPECT_TRUE(names.insert(QString::fromLatin1(f.Control)).second) << f.Control;
    // Page must lie in the closed range from spCommonVisuals to spHistory, so a field left with an
    // unset or out-of-range page is caught for each control.
    EXPECT_TRUE(f.Page >= spCommonVisuals && f.Page <= spHistory) << f.Control;
  }
  // 51 on the first six pages; six kinds with four controls, two with times only, the
  // notifications, three retentions.
  EXPECT_EQ(names.size(), 51u + 6 * 4 + 2 * 2 + 1 + 3);
  // 51 + 24 + 4 + 1 + 3 = 83, so ControlValues must return exactly one entry per bound control and
  // no extra keys.
  EXPECT_EQ(ControlValues(DefaultConfig()).size(), 83);
}

TEST(SettingsPages, ControlsShowTheRecord) {
  const QVariantMap v = ControlValues(Edited());
  // Scan limits are shown in MHz as doubles, so the stored kHz values appear here as 88.1 and
  // 99.95.
  EXPECT_EQ(v[QStringLiteral("edFrom")].toDouble(), 88.1);
  EXPECT_EQ(v[QStringLiteral("edTo")].toDouble(), 99.95);
  EXPECT_EQ(v[QStringLiteral("tbStep")].toInt(), 3);
  EXPECT_EQ(v[QStringLiteral("sbRF")].toUInt(), RgbColor(70, 165, 77));
  EXPECT_EQ(v[QStringLiteral("cbMULTIPATH")].toBool(), false);  // item 10, visible by default
  EXPECT_EQ(v[QStringLiteral("sbMULTIPATH")].toUInt(), RgbColor(100, 150, 77));
  EXPECT_EQ(v[QStringLiteral("sbPILOT")].toUInt(), RgbColor(80, 160, 77));
  EXPECT_EQ(v[QStringLiteral("edLineWidth")].toInt(), 4);
  // The two map radio buttons are two views of the single MapPlacement field, so exactly one of
  // them is true.
  EXPECT_EQ(v[QStringLiteral("rbMapBottom")].toBool(), true);
  EXPECT_EQ(v[QStringLiteral("rbMapRight")].toBool(), false);
  EXPECT_EQ(v[QStringLiteral("rbDefPlayer")].toBool(), false);
  EXPECT_EQ(v[QStringLiteral("rbSelPlayer")].toBool(), true);
  EXPECT_EQ(v[QStringLiteral("cbLanguages")].toString(), QStringLiteral("de"));
  EXPECT_EQ(v[QStringLiteral("sbBackground")].toUInt(), RgbColor(170, 115, 77));
  EXPECT_EQ(ControlValues(DefaultConfig())[QStringLiteral("sbBackground")].toUInt(), 0xFF00000Fu);
  // Thresholds are shown as stored, but times are kept in milliseconds and shown in seconds, so
  // the 12.5 below stands for 12500 ms.
  EXPECT_EQ(v[QStringLiteral("edCarrierOn")].toDouble(), 25.5);
  EXPECT_EQ(v[QStringLiteral("edCarrierTimeOff")].toDouble(), 12.5);  // seconds
  EXPECT_EQ(v[QStringLiteral("edPsTimeOn")].toDouble(), 90.0);
  EXPECT_EQ(v[QStringLiteral("edSilenceOff")].toDouble(), -25.0);
  EXPECT_EQ(v[QStringLiteral("cbNotifications")].toBool(), false);
  EXPECT_EQ(v[QStringLiteral("edRows10sDays")].toInt(), 3);
  EXPECT_EQ(v[QStringLiteral("edRows1minDays")].toInt(), 90);
  EXPECT_EQ(v[QStringLiteral("edRows15minDays")].toInt(), 400);
  // The PI alarm has time controls but no threshold controls, so no edPiOn key exists. It is one
  // of the two kinds that count only their times.
  EXPECT_FALSE(v.contains(QStringLiteral("edPiOn")));
}

// Each case writes one control and expects its field, made usable as the settings file's reader
// makes it.
struct TAlarmEntry {
  // The one control the case writes.
  const char* Control;
  // The value as typed into the control, in the dialog's units, which are seconds for the time
  // controls.
  double Shown;
  TAlarmKind Kind;
  // The whole rule expected afterwards. The cases show the field order: on threshold, off
  // threshold, time on in ms, time off in ms.
  TAlarmRule Expected;
};

TEST(SettingsPages, AlarmEntriesAreStoredUsable) {
  // Each row traces a clamp or a coupling. Carrier on 500 is capped at 130 for both thresholds,
  // and carrier off 20 ends level with on at 30. Multipath off 35 ends at 30. Silence on -120 is
  // lifted to -100. Pilot 2.25 s becomes 2250 ms. PI off 7200 s is capped at 3600000 ms, and RDS
  // off -1 s becomes 0.
  const TAlarmEntry entries[] = {
      {"edCarrierOn", 28.0, TAlarmKind::Carrier, {28.0, 35.0, 10000, 10000}},
      {"edCarrierOn", 40.0, TAlarmKind::Carrier, {40.0, 40.0, 10000, 10000}},  // off follows
      {"edCarrierOff", 20.0, TAlarmKind::Carrier, {30.0, 30.0, 10000, 10000}},
      {"edCarrierOn", 500.0, TAlarmKind::Carrier, {130.0, 130.0, 10000, 10000}},
      {"edMultipathOff", 35.0, TAlarmKind::Multipath, {30.0, 30.0, 60000, 30000}},
      {"edSilenceOn", -120.0, TAlarmKind::Silence, {-100.0, -25.0, 30000, 5000}},
      {"edPilotTimeOn", 2.25, TAlarmKind::Pilot, {4.0, 5.0, 2250, 10000}},
      {"edPiTimeOff", 7200.0, TAlarmKind::Pi, {0.0, 0.0, 10000, 3600000}},
      {"edRdsTimeOff", -1.0, TAlarmKind::Rds, {1.0, 1.5, 10000, 0}},
  };
  for (const TAlarmEntry& e : entries) {
    SCOPED_TRACE(std::string(e.Control) + " = " + std::to_string(e.Shown));
    TConfigData record;
    // Each case starts from a default-constructed record, so the other fields of the rule show
    // what StoreControlValues leaves or derives.
    StoreControlValues({{QString::fromLatin1(e.Control), e.Shown}}, record);
    EXPECT_EQ(record.Alarms.Rule(e.Kind), e.Expected);
  }
}

TEST(SettingsPages, RetentionIsStoredInWholeDays) {
  TConfigData record;
  StoreControlValues({{QStringLiteral("edRows10sDays"), 14},
                      {QStringLiteral("edRows1minDays"), 0},
                      {QStringLiteral("edRows15minDays"), 99999}},
                     record);
  // 14 days times 86,400,000 ms. The 0 is raised to one whole day, and 99999 is capped at 36525
  // days.
  EXPECT_EQ(record.History.Rows10sMs, 14 * 86'400'000LL);
  EXPECT_EQ(record.History.Rows1minMs, 86'400'000LL);
  EXPECT_EQ(record.History.Rows15minMs, 36525 * 86'400'000LL);
}

TEST(SettingsPages, StoringTheShownValuesChangesNothing) {
  TConfigData stored = DefaultConfig();
  // The edited record's shown values go into a default record. Fields with no control keep their
  // default values, and the expected record takes those over below.
  StoreControlValues(ControlValues(Edited()), stored);
  TConfigData expected = Edited();
  // Only what the dialog shows comes across.
  expected.WindowWidth = stored.WindowWidth;
  expected.WindowMaximized = stored.WindowMaximized;
  expected.ListHeight = stored.ListHeight;
  expected.MapZoom = stored.MapZoom;
  expected.MapScrollX = stored.MapScrollX;
  expected.MapGrayscale = stored.MapGrayscale;
  expected.DeviceColumn0Width = stored.DeviceColumn0Width;
  expected.MpxMinThreshold = stored.MpxMinThreshold;
  expected.RfLowThreshold = stored.RfLowThreshold;
  // The link alarm has no controls, so its rule stays at the default.
  expected.Alarms.Rule(TAlarmKind::Link) = stored.Alarms.Rule(TAlarmKind::Link);
  // The dialog shows no visibility flag for these items, so their Visible flags stay at the
  // defaults.
  for (int i : {viBalloonBorder, viBalloonText, viBalloonInactive, viBalloonActive, viBackground,
                viGrid, viCursor, viAxis, viLineWidth})
    expected.Visuals[i].Visible = stored.Visuals[i].Visible;
  // The comparison uses TConfigData's operator==, so any other field that differs fails the test.
  EXPECT_EQ(stored, expected);
}

TEST(SettingsPages, FieldsWithoutControlsAreKept) {
  TConfigData record = Edited();
  // This is the reverse direction: defaults shown and stored over the edited record must leave
  // every field that has no control at its edited value.
  StoreControlValues(ControlValues(DefaultConfig()), record);
  EXPECT_EQ(record.WindowWidth, 1280);
  EXPECT_EQ(record.MapZoom, 150);
  EXPECT_EQ(record.MpxMinThreshold, 70.5);
  EXPECT_EQ(record.Visuals[viBalloonText].Visible, false);
  EXPECT_EQ(record.Visuals[viGrid].Visible, false);
  // ScanFrom does have a control, so this is the default value coming back through edFrom.
  EXPECT_EQ(record.ScanFrom, 87000);
  EXPECT_EQ(record.Language, QString()) << "the default list entry stores no language";
  // The link rule has no control, so its time on keeps the edited record's value.
  EXPECT_EQ(record.Alarms.Rule(TAlarmKind::Link).TimeOnMs, 20000);
}

struct MhzCase {
  double Shown;
  int32_t Khz;
};

class MegahertzTest : public ::testing::TestWithParam<MhzCase> {};

// edFrom is in MHz. Storing it scales by 1000 and rounds to the nearest kHz, so 99.9999 gives
// 100000 and 88.0004 gives 88000, with no truncation.
TEST_P(MegahertzTest, RoundedToTheNearestKilohertz) {
  TConfigData record;
  StoreControlValues({{QStringLiteral("edFrom"), GetParam().Shown}}, record);
  EXPECT_EQ(record.ScanFrom, GetParam().Khz);
}

INSTANTIATE_TEST_SUITE_P(Values, MegahertzTest,
                         ::testing::Values(MhzCase{87.5, 87500}, MhzCase{99.9999, 100000},
                                           MhzCase{88.0004, 88000}, MhzCase{0.0, 0},
                                           MhzCase{107.95, 107950}));

TEST(SettingsPages, NothingChosenLeavesAField) {
  TConfigData record = Edited();
  // An index of -1 means no combo box entry is selected, and both map radios false means no
  // placement is chosen. Neither changes its field, so the edited values stay.
  StoreControlValues({{QStringLiteral("cboxZoom"), -1},
                      {QStringLiteral("rbMapBottom"), false},
                      {QStringLiteral("rbMapRight"), false}},
                     record);
  EXPECT_EQ(record.ZoomMode, 1);
  EXPECT_EQ(record.MapPlacement, 1);
  // rbMapRight set to true stores placement 0. The edited record shows rbMapBottom, which goes
  // with its placement 1.
  StoreControlValues({{QStringLiteral("rbMapRight"), true}}, record);
  EXPECT_EQ(record.MapPlacement, 0);
}

TEST(SettingsPages, PlayerPathIsCut) {
  TConfigData record;
  // A 300-character path is cut to its first 255 characters, not rejected.
  StoreControlValues({{QStringLiteral("edPlayer"), QString(300, u'p')}}, record);
  EXPECT_EQ(record.PlayerPath, QString(255, u'p'));
}

class PageDefaultsTest : public ::testing::TestWithParam<int> {};

// qvtest::ResetPage resets the expected copy the way the test helpers define each page, so only
// the given page's fields may differ from the edited record.
TEST_P(PageDefaultsTest, OnlyThatPageIsReset) {
  TConfigData record = Edited();
  RestorePageDefaults(record, GetParam());
  TConfigData expected = Edited();
  qvtest::ResetPage(expected, GetParam());
  EXPECT_EQ(record, expected);
}

// 99 matches no page, and RestorePageDefaults must then agree with qvtest::ResetPage for that
// value too.
INSTANTIATE_TEST_SUITE_P(Pages, PageDefaultsTest,
                         ::testing::Values(spCommonVisuals, spBandAnalyzer, spFmSpectrum,
                                           spLanguage, spMap, spAudioManager, spAlarms, spHistory,
                                           99));

TEST(SettingsPages, RoundTripThroughTheSettingsFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qv7300cl.ini"));
  TConfigData shown = DefaultConfig();
  StoreControlValues(ControlValues(Edited()), shown);
  // SaveConfig returns an optional error, so an empty result means the file was written.
  ASSERT_FALSE(SaveConfig(shown, path, QStringLiteral(".")));
  TConfigData loaded;
  // The comparison below is made on control values, so fields the dialog does not show are not
  // checked by the round trip.
  LoadConfig(loaded, path, QStringLiteral("."));
  QVariantMap expected = ControlValues(Edited());
  expected[QStringLiteral("cbLedTheme")] = 0;  // the LED theme lives only while the program runs
  const QVariantMap actual = ControlValues(loaded);
  // Every control is compared by key, so a value that the file's writer or reader loses or changes
  // is named in the failure.
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
}

TEST(SettingsPages, ScanStepText) {
  // The step index is multiplied by 5 kHz: 1 gives 5 kHz and 3 gives 15 kHz.
  EXPECT_EQ(ScanStepText(1), QStringLiteral("5 kHz"));
  EXPECT_EQ(ScanStepText(3), QStringLiteral("15 kHz"));
}

TEST(SettingsPages, BandChecksCannotBothBeCleared) {
  // When only one box is checked, that box comes back disabled so it cannot be cleared as well,
  // and the other box stays enabled.
  EXPECT_EQ(BandCheckStates(true, true).BorderEnabled, true);
  EXPECT_EQ(BandCheckStates(true, true).FillEnabled, true);
  EXPECT_EQ(BandCheckStates(false, true).FillEnabled, false);  // the last one checked stays on
  EXPECT_EQ(BandCheckStates(false, true).BorderEnabled, true);
  EXPECT_EQ(BandCheckStates(true, false).BorderEnabled, false);
  EXPECT_EQ(BandCheckStates(true, false).FillEnabled, true);
}

TEST(InactivityCountdown, WarnsOnTheTickAfterTheLast) {
  TInactivityCountdown countdown;
  // Text is empty until the first tick.
  EXPECT_TRUE(countdown.Text().isEmpty());
  // The countdown starts at 120. Each of these 120 ticks takes one off and returns false, and only
  // the 121st tick returns true.
  for (int tick = 1; tick <= 120; ++tick) ASSERT_FALSE(countdown.Tick()) << tick;
  EXPECT_EQ(countdown.Text(), QStringLiteral("Auto Close After: 0"));
  EXPECT_TRUE(countdown.Tick());
}

TEST(InactivityCountdown, ActivityStartsAgain) {
  TInactivityCountdown countdown;
  // 119 ticks leave one second.
  for (int tick = 0; tick < 119; ++tick) countdown.Tick();
  EXPECT_EQ(countdown.Text(), QStringLiteral("Auto Close After: 1"));
  // Activity restores the full 120 seconds, so another 120 ticks pass before Tick returns true.
  countdown.Activity();
  EXPECT_EQ(countdown.SecondsLeft(), 120);
  for (int tick = 0; tick < 120; ++tick) ASSERT_FALSE(countdown.Tick());
  EXPECT_TRUE(countdown.Tick());
}

}  // namespace
}  // namespace qv
