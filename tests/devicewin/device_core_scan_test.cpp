// Band scans in the device core: the start message, the levels of message 10 while logged in,
// the end of a sweep by its last block, by a measurement frame, by a disconnect and by closing the
// window, each with the tune back to the displayed frequency.
#include <optional>

#include "devicewin/device_core.h"
#include "tests/devicewin/core_fixture.h"

namespace qv {
namespace {

using qvtest::CoreTest;

// Builds a band-scan points message from the first frequency in kHz and one level per step.
QByteArray Points(uint32_t firstKHz, std::vector<uint16_t> levels) {
  return msg::EncodeBandScanPoints({firstKHz, std::move(levels)});
}

class CoreScanTest : public CoreTest {
 protected:
  // Logged in, tuned to 104.5 MHz, a 10 kHz sweep over the whole band requested.
  void Requested() {
    LogIn();
    Batch({Frame(Values(10450))});
    Advance(TDeviceCore::kBufferingMs);
    ASSERT_TRUE(core_.StartScan(87, 108, 2));
    // Clearing the recorder leaves only what is sent and reported after the request.
    rec_.Clear();
  }
  // True when any change mask recorded since the last Clear carries the given bit.
  bool Reported(uint32_t change) const {
    for (const uint32_t c : rec_.Changes)
      if (c & change) return true;
    return false;
  }
};

TEST_F(CoreScanTest, StartSendsTheRequestOnlyWithEnabledPagesAndDisablesTheControls) {
  // Before the login the pages are disabled, so the request fails and nothing is sent.
  EXPECT_FALSE(core_.StartScan(87, 108, 2)) << "pages disabled before control is granted";
  EXPECT_TRUE(rec_.Sent.empty());
  LogIn();
  // The ends arrive reversed, 108 then 87.5, yet the request comes back ordered, 87500 to 108000
  // kHz. The 3 gives the 15 kHz step shown in the info text.
  const std::optional<TScanRequest> r = core_.StartScan(108, 87.5, 3);
  ASSERT_TRUE(r);
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], QByteArray("\x09\x0f\x22\x2e\x2a\x30\x00", 7));  // 15 kHz, 8750, 10800
  EXPECT_EQ(r->FromKHz, 87500);
  EXPECT_EQ(r->ToKHz, 108000);
  EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsRequested);
  // Requested is not yet Scanning, which needs the first levels. The controls are off while the
  // pages stay on.
  EXPECT_FALSE(core_.Scanning());
  EXPECT_FALSE(core_.ControlsEnabled());
  EXPECT_TRUE(core_.PagesEnabled());
  EXPECT_FALSE(core_.BandScan().StartEnabled());
  EXPECT_TRUE(Reported(ccScan));
  EXPECT_EQ(core_.BandAnalyzer().InfoText(), "Scan Range: 87.50 - 108.00 MHz, Scan Step: 15 kHz");
  // While requested the start button is disabled, so a second start returns empty and sends
  // nothing.
  EXPECT_FALSE(core_.StartScan(87, 108, 2)) << "start button disabled while requested";
  EXPECT_EQ(rec_.Sent.size(), 1u);
}

TEST_F(CoreScanTest, LevelsBecomePointsOnlyWhileLoggedIn) {
  State(stConnected);
  // Levels arriving before the login never become points.
  Batch({Points(87000, {1000, 2000})});
  EXPECT_FALSE(core_.BandAnalyzer().HasScan()) << "before the login";
  Requested();
  Batch({Points(87000, {1000, 2000, 3000, 2000, 1000}), QByteArray("\x0a\x01", 2)});
  EXPECT_TRUE(core_.Scanning());
  EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsScanning);
  // Five levels from 87000 at the 10 kHz step of Requested cover 87000 to 87040, leaving 87050 as
  // the next frequency.
  const std::vector<TBandPoint> expected{
      {87000, 1000}, {87010, 2000}, {87020, 3000}, {87030, 2000}, {87040, 1000}};
  EXPECT_EQ(core_.BandAnalyzer().Points(), expected);
  EXPECT_EQ(core_.BandScan().NextFrequency(), 87050);
  EXPECT_TRUE(Reported(ccScan));
  EXPECT_TRUE(rec_.Sent.empty()) << "the sweep goes on";
}

TEST_F(CoreScanTest, TheLastBlockEndsTheSweepAndTunesBack) {
  Requested();
  // Three points from 107960 end at 107980, so the next block starts at 107990, still inside the
  // range.
  Batch({Points(107960, {1000, 5000, 1000})});
  EXPECT_TRUE(core_.Scanning());
  rec_.Clear();
  // 107990 + 10 reaches the 108000 end, so this block finishes the sweep and 10450 is tuned back.
  Batch({Points(107990, {1000})});  // the next block would start at 108000
  EXPECT_FALSE(core_.Scanning());
  EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsIdle);
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], msg::EncodeTune(10450));
  EXPECT_TRUE(core_.ControlsEnabled());
  EXPECT_TRUE(core_.BandScan().StartEnabled());
  EXPECT_TRUE(core_.BandScan().RangeEnabled());
  EXPECT_TRUE(core_.Buffering()) << "measurements reset at the end";
  EXPECT_TRUE(Reported(ccScan));
  // The three earlier points plus this one make four.
  EXPECT_EQ(core_.BandAnalyzer().Points().size(), 4u);

  core_.BandAnalyzer().SetRefLevel(4000);
  // With the reference at 4000, only the 5000 level at 107970 counts as a peak.
  core_.BandAnalyzer().DetectPeaks();
  ASSERT_EQ(core_.BandAnalyzer().Peaks().size(), 1u);
  EXPECT_EQ(core_.BandAnalyzer().Peaks()[0].Frequency, 107970);
  rec_.Clear();
  // The only peak is picked. 107970 kHz lands on 107950 on the 50 kHz grid and is sent as 10795.
  EXPECT_TRUE(core_.BandAnalyzer().SelectPeakAt(100000));
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], msg::EncodeTune(10795)) << "on the 50 kHz grid";
}

TEST_F(CoreScanTest, AFrameEndsARunningSweepBeforeItsValuesAreProcessed) {
  Requested();
  Batch({Frame(Values(10450))});
  // A frame while only requested leaves the state alone and is collected like any other.
  EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsRequested)
      << "no levels yet: still waiting";
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 1u);
  EXPECT_TRUE(rec_.Sent.empty());

  // The first levels turn the request into a running sweep, which the following frame ends.
  Batch({Points(87000, {1000, 2000})});
  Advance(10);
  Batch({Frame(Values(10450))});
  EXPECT_FALSE(core_.Scanning());
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], msg::EncodeTune(10450));
  // The sweep's end resets the measurements before the frame is collected, so the collector is
  // empty and the balloon shows Buffering.
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u) << "reset before the frame was collected";
  EXPECT_EQ(core_.Balloon(0).Now, "Now: Buffering");
  EXPECT_TRUE(core_.ControlsEnabled());

  // Late levels start the sweep again; the next frame ends it again.
  Batch({Points(87020, {3000})});
  // The late block adds 87020 to the two earlier points, three in all, and sets the sweep running
  // again.
  EXPECT_TRUE(core_.Scanning());
  EXPECT_EQ(core_.BandAnalyzer().Points().size(), 3u);
  Batch({Frame(Values(10450))});
  EXPECT_FALSE(core_.Scanning());
  // Ending it again sends a second tune back.
  EXPECT_EQ(rec_.Sent.size(), 2u);
}

TEST_F(CoreScanTest, TheAnalyzerFollowsTheDisplayedFrequency) {
  LogIn();
  EXPECT_EQ(core_.BandAnalyzer().TunedFrequency(), 0);
  Batch({Frame(Values(9680))});
  // The frame's 9680 is in 10 kHz units, which gives 96800 kHz for the analyzer.
  EXPECT_EQ(core_.BandAnalyzer().TunedFrequency(), 96800);
  Batch({Frame(Values(10450))});
  EXPECT_EQ(core_.BandAnalyzer().TunedFrequency(), 104500);
}

TEST_F(CoreScanTest, ADisconnectEndsARequestedOrRunningSweep) {
  // Runs once with the request still waiting and once after levels started the sweep.
  for (const bool withLevels : {false, true}) {
    SCOPED_TRACE(withLevels ? "running" : "requested");
    Requested();
    if (withLevels) Batch({Points(87000, {1000})});
    State(stDisconnected);
    EXPECT_EQ(core_.BandScan().State(), TBandScanState::bsIdle);
    EXPECT_TRUE(core_.BandScan().StartEnabled());
    EXPECT_TRUE(core_.BandScan().RangeEnabled());
    // The sweep is idle with start and range enabled again, while controls and pages stay off
    // because the link is down.
    EXPECT_FALSE(core_.ControlsEnabled()) << "the link is down";
    EXPECT_FALSE(core_.PagesEnabled());
    EXPECT_TRUE(Reported(ccScan));
    // Reconnects so the next pass can log in again.
    conn_->Connect();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return conn_->IsConnected(); }));
  }
}

TEST_F(CoreScanTest, ClosingTheWindowDuringASweepTunesBackWithoutEvents) {
  // Detaches the fixture's core so that only `other` talks to the device.
  core_.SetDevice(nullptr);
  int changes = 0;
  {
    TDeviceCore other(TCoreClock([this] { return now_; }, 0));
    other.SetPassword(QStringLiteral("secret"));
    other.SetDevice(&dev_);
    LogIn();
    Batch({Frame(Values(9240))});
    ASSERT_TRUE(other.StartScan(87, 108, 1));
    Batch({Points(87000, {1000})});
    ASSERT_TRUE(other.Scanning());
    // Connected only now, so any Changed counted would come from the destructor.
    QObject::connect(&other, &TDeviceCore::Changed, [&changes](uint32_t) { ++changes; });
    // Cleared last, so Sent below holds only what the destructor sends.
    rec_.Clear();
  }
  // Leaving the scope destroys `other` mid-sweep, which sends one tune back to 9240 and emits no
  // Changed signal.
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], msg::EncodeTune(9240));
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace qv
