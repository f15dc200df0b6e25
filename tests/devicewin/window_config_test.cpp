// The device window's settings copy: meter zones from the thresholds, what applying it sets, and
// the window's own changes, each of which asks the owner to save (request 2).
#include "devicewin/window_config.h"

#include <gtest/gtest.h>

#include "devicewin/status_strip.h"
#include "tests/devicewin/core_fixture.h"

namespace qv {
namespace {

// The colour of the in-range band of the meters below.
constexpr TColor kLime = RgbColor(0, 255, 0);

// Each zone lists its boundaries and one more colour than boundaries: below 0, then between each
// pair, then above the last. For Mpx that gives black below 0, lime from 0 to 75, yellow from 75
// to 80 and red above 80.
TEST(MeterZones, FromTheThresholdsOfTheSettings) {
  TConfigData c = DefaultConfig();
  c.MpxMinThreshold = 75;
  c.MpxMaxThreshold = 80;
  c.PilotMinThreshold = 7.5;
  c.PilotMaxThreshold = 7.5;
  c.RdsMinThreshold = 2.5;
  c.RdsMaxThreshold = 3.5;
  c.RfLowThreshold = 20;
  EXPECT_EQ(MeterZones(TMeterZone::Mpx, c), (TZones{{0, 75, 80}, {kBlack, kLime, kYellow, kRed}}));
  EXPECT_EQ(MeterZones(TMeterZone::Pilot, c), (TZones{{0, 7.5}, {kBlack, kLime, kRed}}))
      << "equal thresholds leave out the yellow band";
  EXPECT_EQ(MeterZones(TMeterZone::Rds, c),
            (TZones{{0, 2.5, 3.5}, {kBlack, kLime, kYellow, kRed}}));
  // The RF zone is the other way round: red from 0 to 20 and lime above 20.
  EXPECT_EQ(MeterZones(TMeterZone::Rf, c), (TZones{{0, 20}, {kBlack, kRed, kLime}}))
      << "a weak signal is the alarm";
}

// Every entry from viBandBorder to viBalloonActive gets a distinct colour, 0x010101 times its
// index, so a mixed-up entry would show up. Only the fill is hidden, which checks that the two
// visibility flags are read separately.
TEST(BandColors, TakeEntriesElevenToSixteen) {
  TConfigData c = DefaultConfig();
  for (int i = viBandBorder; i <= viBalloonActive; ++i) c.Visuals[size_t(i)].Color = 0x010101 * i;
  c.Visuals[viBandFill].Visible = false;
  const TBandColors colors = BandColorsOf(c);
  EXPECT_EQ(colors.BandBorder, 0x010101u * 11);
  EXPECT_EQ(colors.BandFill, 0x010101u * 12);
  EXPECT_FALSE(colors.BandFillVisible);
  EXPECT_TRUE(colors.BandBorderVisible);
  EXPECT_EQ(colors.BalloonBorder, 0x010101u * 13);
  EXPECT_EQ(colors.BalloonText, 0x010101u * 14);
  EXPECT_EQ(colors.BalloonInactive, 0x010101u * 15);
  EXPECT_EQ(colors.BalloonActive, 0x010101u * 16);
}

// Stores a copy of the window's settings at each SettingsChanged, so a test can count the save
// requests and read what each one held.
class WindowConfigTest : public qvtest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    QObject::connect(&core_, &TDeviceCore::SettingsChanged,
                     [this] { saved_.push_back(core_.WindowConfig()); });
  }
  std::vector<TConfigData> saved_;
};

// Applying settings copies them into the window and the band analyzer without asking to save, yet
// it still marks a ccConfig change. Zoom mode 1 comes out as zmMarker, and scan step 3 reads as
// "15 kHz".
TEST_F(WindowConfigTest, ApplyingSetsTheBandAnalyzerAndTheCursorDefault) {
  TConfigData c = DefaultConfig();
  c.ShowBalloons = false;
  c.BandSmooth = false;
  c.ZoomMode = 1;
  c.ValuesOnCursors = false;
  c.ShowDateTime = false;
  c.ScanStep = 3;
  c.Visuals[viBandFill].Color = 0x123456;
  core_.ApplyConfig(c);
  EXPECT_EQ(core_.WindowConfig(), c);
  const TBandAnalyzer& a = core_.BandAnalyzer();
  EXPECT_FALSE(a.ShowBalloons());
  EXPECT_FALSE(a.BandSmooth());
  EXPECT_EQ(a.ZoomMode(), TZoomMode::zmMarker);
  EXPECT_FALSE(a.ValuesOnCursors());
  EXPECT_FALSE(a.ShowDateTime());
  EXPECT_EQ(a.Colors().BandFill, 0x123456u);
  EXPECT_EQ(core_.ScanStepText(), "15 kHz");
  EXPECT_TRUE(saved_.empty()) << "applying is not a change of the window's";
  EXPECT_NE(rec_.Changes.back() & ccConfig, 0u);
}

// With no device object set, ApplyConfig leaves the window's copy as it was.
TEST_F(WindowConfigTest, WithoutADeviceObjectTheSettingsAreNotApplied) {
  core_.SetDevice(nullptr);
  TConfigData c = DefaultConfig();
  c.ScanStep = 3;
  core_.ApplyConfig(c);
  EXPECT_NE(core_.WindowConfig(), c);
}

// Each setter below asks to save once, and each save holds the earlier changes too. Index 11 is
// viBandBorder, which is not a time-chart series, so it adds no save: the five setters before it
// give exactly 5.
TEST_F(WindowConfigTest, EveryChangeOfTheWindowsCopyAsksToSave) {
  core_.ApplyConfig(DefaultConfig());
  core_.SetSeriesVisible(viRfLevel, false);
  ASSERT_EQ(saved_.size(), 1u);
  EXPECT_FALSE(saved_.back().Visuals[viRfLevel].Visible);
  core_.SetSeriesColor(viPilot, 0x00FF00);
  EXPECT_EQ(saved_.back().Visuals[viPilot].Color, 0x00FF00);
  EXPECT_FALSE(saved_.back().Visuals[viRfLevel].Visible) << "changes add up";
  core_.SetScanStepPosition(2);
  EXPECT_EQ(saved_.back().ScanStep, 2);
  EXPECT_EQ(core_.ScanStepText(), "10 kHz");
  core_.SetBalloonsShown(false);
  EXPECT_FALSE(saved_.back().ShowBalloons);
  core_.SetSmoothing(false);
  EXPECT_FALSE(saved_.back().BandSmooth);
  EXPECT_FALSE(core_.BandAnalyzer().BandSmooth());
  core_.SetSeriesVisible(11, false);  // not a series of the time chart
  EXPECT_EQ(saved_.size(), 5u);

  LogIn();
  // The ends are given in reverse and off the grid, yet the stored range comes out as 90000 to
  // 100000 kHz. The scan and SetFullRange add one save each, 7 in all.
  ASSERT_TRUE(core_.StartScan(100, 90.03, 1));
  EXPECT_EQ(saved_.back().ScanFrom, 90000);
  EXPECT_EQ(saved_.back().ScanTo, 100000);
  core_.SetFullRange();
  EXPECT_EQ(saved_.back().ScanFrom, 87000);
  EXPECT_EQ(saved_.back().ScanTo, 108000);
  EXPECT_EQ(saved_.size(), 7u);
}

}  // namespace
}  // namespace qv
