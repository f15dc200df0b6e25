// The device core against the device simulator: member choice through the status port, login,
// measurement values, RDS texts, tuning and band scans over real sockets.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "devicewin/device_session.h"
#include "fleet/directory_loader.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// Runs the real device session against a simulator process. The directory the simulator writes is
// loaded, and its first display group feeds the session. The fixture records every connection
// status the session reports and the last busy box.
class SimChainTest : public ::testing::Test {
 protected:
  void Start(const QStringList& extra) {
    ASSERT_TRUE(dir_.isValid());
    const QString file = dir_.filePath(QStringLiteral("directory.json"));
    // Port 0 is passed together with --write-directory, so the test takes the site's addresses
    // from the file the simulator writes instead of fixing them.
    ASSERT_TRUE(sim_.Start(QStringList{"--port", "0", "--write-directory", file} + extra))
        << sim_.error().toStdString();
    const TDirectoryLoadResult loaded = LoadDirectoryFile(file);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().Text().toStdString();
    directory_ = loaded.Directory();
    ASSERT_GE(directory_->DisplayGroupCount(), 1);
    group_ = directory_->GetDisplayGroup(0);

    // The session owns the device and the core. dev_ and core_ point into it and are valid only
    // until TearDown resets session_.
    session_ = std::make_unique<TDeviceSession>(group_);
    dev_ = &session_->Device();
    core_ = &session_->Core();
    QObject::connect(session_.get(), &TDeviceSession::StatusSeen,
                     [this](TConnStatus s) { states_.push_back(s); });
    // busy_ joins the caption and the seconds, so "The Device is Busy20" below means that caption
    // with 20 seconds.
    QObject::connect(core_, &TDeviceCore::BusyShown,
                     [this](const QString& caption, const QString&, int seconds) {
                       busy_ = caption + QString::number(seconds);
                     });
  }
  // Releasing the session here ends it while the simulator it talks to is still running.
  void TearDown() override { session_.reset(); }

  QTemporaryDir dir_;
  qvtest::SimProcess sim_;
  std::shared_ptr<const TDeviceDirectory> directory_;
  const TGroupDevice* group_ = nullptr;
  std::unique_ptr<TDeviceSession> session_;
  TDev* dev_ = nullptr;
  TDeviceCore* core_ = nullptr;
  std::vector<TConnStatus> states_;
  QString busy_;
};

// Walks one whole session: choosing a member, connecting, receiving measurements and RDS,
// retuning, then disconnecting.
TEST_F(SimChainTest, ChoosesConnectsMeasuresDecodesRdsAndTunes) {
  Start({"--frequency", "104.5"});
  session_->Connect();
  // Right after Connect the core is still choosing a member through the status port, and the
  // connect button is disabled until that ends.
  EXPECT_TRUE(core_->Choosing());
  EXPECT_FALSE(core_->ConnectButton().Enabled);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core_->ControlsEnabled(); }, 15000))
      << core_->StatusStrip().Text.toStdString();
  EXPECT_EQ(core_->ChosenDeviceId(), group_->GetItem(0)->Id);
  EXPECT_EQ(core_->Caption(), group_->Name + " : " + group_->GetItem(0)->Name);
  EXPECT_EQ(core_->StatusStrip().Text, "Connected to " + group_->Name + ".");
  // The member was chosen before the connection was asked: no refused request on the way.
  EXPECT_EQ(std::count(states_.begin(), states_.end(), stInvalidConnectionParams), 0);
  EXPECT_EQ(states_.front(), stConnecting);
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        // Waits for more than 20 values in the first collector and a non-empty PS text, so that
        // both measurement and RDS data have arrived.
        return core_->Collectors()[0].ValueCount() > 20 && !core_->Rds().Texts().Ps.isEmpty();
      },
      15000));
  EXPECT_EQ(core_->Display().FrequencyKHz, 104500);
  // PS is compared as the full eight characters, trailing spaces included.
  EXPECT_EQ(core_->Rds().Texts().Ps, "RADIO1  ");
  EXPECT_TRUE(core_->Display().Rds);
  EXPECT_GT(core_->Collectors()[7].Mean(), 30.0) << "RF level of a strong station";
  EXPECT_FALSE(core_->MainTab()[2].Value.isEmpty());

  // PressSet takes MHz and returns 8830 for 88.3. The display then reads 88300 kHz once the device
  // confirms the tune.
  EXPECT_EQ(core_->PressSet(88.3), 8830);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core_->Display().FrequencyKHz == 88300; }, 10000));
  // Either outcome is accepted after the retune: the core is still buffering, or the first
  // collector holds fewer than 200 values.
  EXPECT_TRUE(core_->Buffering() || core_->Collectors()[0].ValueCount() < 200);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core_->Rds().Texts().Ps == "KLASSIK "; }, 10000));

  // The disconnect goes through the device object, not the session. The core must still notice it,
  // disable the controls and offer Connect again.
  dev_->Disconnect();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !core_->ControlsEnabled(); }, 10000));
  EXPECT_EQ(core_->StatusStrip().Text, "Disconnected from " + group_->Name + ".");
  EXPECT_TRUE(core_->ConnectButton().ShowsConnect);
}

// The simulator's stations (kHz); its band levels have a noise floor near 12 dBuV.
constexpr int32_t kStations[] = {88300, 92400, 96800, 99100, 104500, 106700, 107700};

// Scans the whole band, then checks three things: that it tuned back, that the peaks match the
// simulator's stations, and that choosing a peak tunes to it.
TEST_F(SimChainTest, BandScanFindsTheStationsTunesBackAndTunesToAChosenStation) {
  Start({"--frequency", "104.5", "--seed", "7"});
  session_->Connect();
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return core_->ControlsEnabled() && core_->Display().FrequencyKHz == 104500; }, 15000));

  // Step position 2 is the 10 kHz step, so the scan should give (108000 - 87500) / 10 + 1 = 2051
  // points.
  const std::optional<TScanRequest> request = core_->StartScan(87.5, 108, 2);
  ASSERT_TRUE(request);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core_->Scanning(); }, 10000));
  // The controls stay disabled for as long as the scan runs.
  EXPECT_FALSE(core_->ControlsEnabled());
  // 87500..108000 kHz inclusive; the block after the one reaching 108000 kHz comes late and is
  // ended by the next measurement frame.
  constexpr size_t kPoints = (108000 - 87500) / 10 + 1;
  TBandAnalyzer& analyzer = core_->BandAnalyzer();
  // The scan is done only when all points are in, the band scan is idle and the controls are
  // enabled again.
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        return analyzer.Points().size() == kPoints &&
               core_->BandScan().State() == TBandScanState::bsIdle && core_->ControlsEnabled();
      },
      30000))
      << analyzer.Points().size() << " points";
  EXPECT_EQ(analyzer.Points().front().Frequency, 87500);
  EXPECT_EQ(analyzer.Points().back().Frequency, 108000);
  // The tune-back is checked in the simulator's own log before the display is checked.
  ASSERT_TRUE(
      qvtest::WaitUntil([&] { return sim_.output().contains(R"("id":3,"hex":"0328d2")"); }, 20000))
      << "tuned back to 104.5 MHz";
  EXPECT_EQ(core_->Display().FrequencyKHz, 104500);

  // Only peaks marked visible after detection against reference 2500 are kept for the checks
  // below.
  analyzer.SetRefLevel(2500);
  analyzer.DetectPeaks();
  std::vector<TPeak> peaks;
  for (const TPeak& p : analyzer.Peaks())
    if (p.Visible) peaks.push_back(p);
  // Each station must have a visible peak within 30 kHz, and each visible peak must lie within 100
  // kHz of a station and above the reference. Together these allow no peaks in the noise.
  for (const int32_t station : kStations) {
    bool found = false;
    for (const TPeak& p : peaks) found = found || std::abs(p.Frequency - station) <= 30;
    EXPECT_TRUE(found) << station;
  }
  for (const TPeak& p : peaks) {
    bool nearStation = false;
    for (const int32_t station : kStations) nearStation |= std::abs(p.Frequency - station) <= 100;
    EXPECT_TRUE(nearStation) << p.Frequency;
    EXPECT_GT(p.Level, 2500);
  }
  // The peak nearest 104500 kHz is the strong tuned station, with a level expected at 7800 ± 300.
  const std::optional<TPeak> strongest = analyzer.NearestPeak(104500);
  ASSERT_TRUE(strongest);
  EXPECT_NEAR(strongest->Level, 7800, 300);

  // 97000 kHz is off every station, so selecting there should pick the nearest peak at 96800. The
  // display, the analyzer's tuned frequency and the PS text then follow it.
  ASSERT_TRUE(analyzer.SelectPeakAt(97000));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core_->Display().FrequencyKHz == 96800; }, 10000));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return analyzer.TunedFrequency() == 96800; }, 20000));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core_->Rds().Texts().Ps == "TOPHITS "; }, 10000));
}

// With every member busy, the busy box is shown for 20 seconds. ChosenDeviceId stays -2, no
// connection object is made, and Connect stays enabled for another try.
TEST_F(SimChainTest, BusyMembersLeadToTheBusyBoxAndNoConnection) {
  Start({"--status-mode", "2"});
  session_->Connect();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !busy_.isEmpty(); }, 15000));
  EXPECT_EQ(busy_, "The Device is Busy20");
  EXPECT_EQ(core_->StatusStrip(), BusyStatus());
  EXPECT_EQ(core_->ChosenDeviceId(), -2);
  EXPECT_EQ(dev_->Connection(), nullptr);
  EXPECT_TRUE(core_->ConnectButton().Enabled);
}

// Login code 3 ends the session with "Wrong Password!" at the end of a red status strip, and the
// controls stay disabled.
TEST_F(SimChainTest, WrongPasswordIsReportedOnTheDisconnect) {
  Start({"--login-code", "3"});
  session_->Connect();
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return core_->StatusStrip().Text.endsWith(QStringLiteral("Wrong Password!")); }, 15000))
      << core_->StatusStrip().Text.toStdString();
  EXPECT_EQ(core_->StatusStrip().Back, kRed);
  EXPECT_FALSE(core_->ControlsEnabled());
}

}  // namespace
}  // namespace qv
