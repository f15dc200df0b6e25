// The device window's logic where time, failures and odd input meet: clocks set back, a failed
// attempt's reason, the login lighting the display, frozen views, values that are not numbers and
// a scan request the device never answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/devicewin/core_fixture.h"

namespace qv {
namespace {

using qvtest::CoreTest;

TEST_F(CoreTest, SettingTheClockBackAnHourKeepsRefreshingAndEndsTheBufferingPause) {
  // LogIn(false) leaves the core inside its buffering pause, as the assertion below checks.
  LogIn(false);
  Batch({Frame(Values())});
  ASSERT_TRUE(core_.Buffering());
  // End of summer time: the wall clock goes back an hour while time goes on.
  SetWallClock(-3600 * 1000);
  Advance(3000);
  rec_.Clear();
  Batch({Frame(Values())});
  EXPECT_FALSE(core_.Buffering());
  EXPECT_EQ(core_.Collectors()[qtMpx].ValueCount(), 1u);
  // Four more frames 100 ms apart; with the frame that ended the pause they make the five ticks
  // counted below.
  for (int i = 0; i < 4; ++i) {
    Advance(100);
    Batch({Frame(Values())});
  }
  EXPECT_EQ(rec_.Ticks(), 5) << "every frame 100 ms apart refreshes";
  EXPECT_NEAR(core_.Latency(), 0.0, 1e-9) << "ages come from the monotonic stamps";
}

TEST_F(CoreTest, TheGroupLampHoldRunsOnTheMonotonicClock) {
  LogIn();
  core_.SetActivePage(TDevicePage::Rds);
  msg::Measurement m = Values();
  // Bit 2 of GroupsA lights lamp [0][2]; the later frame with GroupsA 0 lets it go out.
  m.GroupsA = 1u << 2;
  Batch({Frame(m)});
  ASSERT_TRUE(core_.Rds().GroupLamps()[0][2]);
  SetWallClock(-3600 * 1000);
  // 501 ms of forward time put the lamp out although the wall clock went back an hour, so the hold
  // is measured on the monotonic clock.
  Advance(501);
  m.GroupsA = 0;
  Batch({Frame(m)});
  EXPECT_FALSE(core_.Rds().GroupLamps()[0][2]);
}

// One failure state paired with the strip text it must leave after the following disconnect.
struct FailureCase {
  TConnStatus Failure;
  const char* Text;
};

class CoreFailureTest : public CoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CoreFailureTest, TheReasonOfAFailedAttemptStaysOnTheStrip) {
  const FailureCase& c = GetParam();
  State(stConnecting);
  // The failure sits between connecting and the disconnect, and the disconnect must not overwrite
  // its reason.
  State(c.Failure);
  State(stDisconnected);
  EXPECT_EQ(core_.StatusStrip().Text, QString::fromUtf8(c.Text));
  EXPECT_EQ(core_.StatusStrip().Back, kRed);
  EXPECT_TRUE(core_.ConnectButton().Enabled) << "the disconnect's actions still run";

  // A later session that goes down normally says so.
  State(stConnecting);
  // A session that reached stConnected drops the earlier failure's reason, so its disconnect shows
  // the plain text.
  State(stConnected);
  State(stDisconnected);
  EXPECT_EQ(core_.StatusStrip().Text, "Disconnected from Site A.");
}

// A timeout appends its reason to the disconnect text, while refused and unable replace the text
// altogether.
INSTANTIATE_TEST_SUITE_P(
    States, CoreFailureTest,
    ::testing::Values(FailureCase{stConnectTimeout,
                                  "Disconnected from Site A. Connection Timeout."},
                      FailureCase{stConnectionRefused, "Connection Refused from Site A."},
                      FailureCase{stUnableToConnect, "Unable to Connect to Site A."}));

TEST_F(CoreTest, ASuccessfulLoginLightsTheDisplayBeforeControlIsGranted) {
  State(stConnected);
  Batch({msg::EncodeIdentity({"SN000001"})});
  EXPECT_FALSE(core_.Display().Lit);
  // Login result 2 lights the display at once, while the controls wait for a separate grant
  // message.
  Batch({msg::EncodeLoginResult(2)});
  EXPECT_TRUE(core_.Display().Lit);
  EXPECT_FALSE(core_.ControlsEnabled());
}

TEST_F(CoreTest, SwitchingTheDeviationViewWhileFrozenLoadsTheOtherView) {
  LogIn();
  for (int i = 0; i < 5; ++i) {
    Advance(100);
    Batch({Frame(Values())});
  }
  // The freeze takes effect on the next frame, which is why one frame follows before Frozen is
  // asserted.
  core_.ClickFreeze();
  Batch({Frame(Values())});
  ASSERT_TRUE(core_.Frozen());
  // In Total mode only the Total series is loaded, so Pos starts empty.
  ASSERT_TRUE(core_.Deviation().Points(kDeviationPosKey).empty());
  rec_.Clear();
  // Switching mode while frozen loads both Pos and Neg from the held collectors and repaints the
  // deviation chart exactly once.
  core_.SetDeviationMode(TDeviationMode::PosNeg);
  EXPECT_FALSE(core_.Deviation().Points(kDeviationPosKey).empty());
  EXPECT_FALSE(core_.Deviation().Points(kDeviationNegKey).empty());
  EXPECT_TRUE(core_.Deviation().InfoLine().startsWith("Pos: 75.0 kHz"))
      << core_.Deviation().InfoLine().toStdString();
  EXPECT_EQ(rec_.Count(TDeviceChart::Deviation), 1);
}

TEST_F(CoreTest, ValuesThatAreNotNumbersNeverReachCollectorsMetersOrLabels) {
  LogIn();
  core_.SetActivePage(TDevicePage::Rds);
  Batch({Frame(Values())});
  core_.SetActivePage(TDevicePage::Main);
  Advance(100);
  Batch({Frame(Values())});
  const QString quality = core_.Rds().Texts().Quality;
  const QString ber = core_.Rds().Texts().Ber;
  // One frame came from the RDS page and one from the main page; the quality and BER texts are
  // kept for comparison later.
  ASSERT_EQ(core_.Collectors()[qtMpx].ValueCount(), 2u);

  msg::Measurement m = Values();
  m.Mpx = std::numeric_limits<float>::quiet_NaN();
  m.Rf = std::numeric_limits<float>::infinity();
  m.Left = -std::numeric_limits<float>::infinity();
  m.RdsQuality = std::numeric_limits<float>::quiet_NaN();
  m.Ber = std::numeric_limits<float>::infinity();
  Advance(100);
  Batch({Frame(m)});
  EXPECT_EQ(core_.Collectors()[qtMpx].ValueCount(), 2u);
  EXPECT_EQ(core_.Collectors()[qtRf].ValueCount(), 2u);
  EXPECT_EQ(core_.Collectors()[qtLeft].ValueCount(), 2u);
  // Each quantity is dropped on its own: NaN MPX, infinite RF and infinite left keep two values,
  // while pilot, finite in the same frame, reaches three.
  EXPECT_EQ(core_.Collectors()[qtPilot].ValueCount(), 3u) << "the real values still count";
  // Meters and labels keep the last finite readings, 70 and 60.
  EXPECT_EQ(core_.Display().MpxMeter, 70.0);
  EXPECT_EQ(core_.Display().RfMeter, 60.0);
  EXPECT_EQ(core_.MainTab()[2].Value, "70.0");   // MPX
  EXPECT_EQ(core_.MainTab()[3].Value, "-10.0");  // LEFT
  for (const TMainReadout& r : core_.MainTab()) EXPECT_TRUE(std::isfinite(r.Meter));
  for (double v : core_.LastFrame()) EXPECT_TRUE(std::isfinite(v));
  core_.SetActivePage(TDevicePage::Rds);
  Advance(100);
  Batch({Frame(m)});
  // On the RDS page the non-finite quality and BER leave their texts unchanged and the quality
  // meter finite.
  EXPECT_EQ(core_.Rds().Texts().Quality, quality);
  EXPECT_EQ(core_.Rds().Texts().Ber, ber);
  EXPECT_TRUE(std::isfinite(core_.Rds().Texts().QualityMeter));
}

TEST_F(CoreTest, AScanRequestTheDeviceNeverAnswersEndsAndTheControlsComeBack) {
  LogIn();
  Batch({Frame(Values(10450))});
  // 3000 ms pass before the scan is requested.
  Advance(3000);
  ASSERT_TRUE(core_.StartScan(87.5, 108, 2));
  EXPECT_FALSE(core_.ControlsEnabled());
  rec_.Clear();
  // 50 frames 100 ms apart bring the time to 5000 ms after the request, without any levels
  // arriving.
  for (int i = 0; i < 50; ++i) {
    Advance(100);
    Batch({Frame(Values(10450))});
  }
  EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsRequested) << "within the grace time";
  // One millisecond past those 5000 ms, the core gives up the request.
  Advance(1);
  Batch({Frame(Values(10450))});
  EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsIdle);
  EXPECT_TRUE(core_.BandScan().StartEnabled());
  EXPECT_TRUE(core_.ControlsEnabled());
  ASSERT_FALSE(rec_.Sent.empty());
  // The first message after giving up retunes to the frequency the frames reported, 10450.
  EXPECT_EQ(rec_.Sent.front(), msg::EncodeTune(10450)) << "tuned back once given up";
}

}  // namespace
}  // namespace qv
