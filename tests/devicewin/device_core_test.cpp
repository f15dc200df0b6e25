// The device core driven by connection states and message batches with a clock the test moves.
#include "devicewin/device_core.h"

#include "tests/devicewin/core_fixture.h"

namespace qv {
namespace {

using qvtest::CoreTest;

// A fresh core shows an idle strip in aqua on black without blink, 87000 kHz as "87.00", and
// placeholder texts until data arrive.
TEST_F(CoreTest, StartsIdleWithEmptyTextsAndDisabledControls) {
  EXPECT_EQ(core_.StatusStrip(), (TStatusStrip{"Idle.", kAqua, kBlack, false}));
  EXPECT_EQ(core_.Display().FrequencyKHz, 87000);
  EXPECT_EQ(core_.FrequencyEntry(), "87.00");
  EXPECT_FALSE(core_.ControlsEnabled());
  EXPECT_FALSE(core_.PagesEnabled());
  EXPECT_EQ(core_.UnitText(), "kHz");
  EXPECT_EQ(core_.Deviation().InfoLine(), "Total:");
  EXPECT_EQ(core_.Rds().Texts().AfCount, "not transmitted");
  EXPECT_EQ(core_.Presets().Buttons[0].Caption, "N/A");
}

TEST_F(CoreTest, LoginSendsTheExchangeAndEnablesOnControlGranted) {
  State(stConnected);
  // Reaching stConnected sends the identity request and nothing else.
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], msg::EncodeIdentityRequest());
  EXPECT_EQ(core_.StatusStrip(), (TStatusStrip{"Connected to Site A.", kDarkGreen, kWhite, false}));
  Batch({msg::EncodeIdentity({"SN000001"})});
  ASSERT_EQ(rec_.Sent.size(), 2u);
  // The identity reply triggers the login with the configured password.
  EXPECT_EQ(rec_.Sent[1], msg::EncodeLogin("secret"));
  // Result 2 counts as logged in, and the information trigger in the same batch asks for the
  // device info.
  Batch({msg::EncodeLoginResult(2), msg::EncodeInformationTrigger()});
  EXPECT_EQ(core_.DisconnectReason(), kLoggedIn);
  EXPECT_EQ(rec_.Sent.back(), msg::EncodeDeviceInfoRequest());
  Batch({msg::EncodeDeviceInfo({QByteArray("2.4.1    "), QByteArray(9, ' ')})});
  EXPECT_TRUE(core_.DeviceInfoReceived());
  // A version field of "2.4.1" leaves the group detector hidden.
  EXPECT_FALSE(core_.Rds().GroupDetectorVisible()) << "firmware 2.4 has no group detector";
  // Even logged in and informed, the controls still wait for the grant.
  EXPECT_FALSE(core_.ControlsEnabled());
  Batch({msg::EncodeControlGranted()});
  EXPECT_TRUE(core_.ControlsEnabled());
  EXPECT_TRUE(core_.PagesEnabled());
  EXPECT_TRUE(core_.Display().Lit);
  // The grant enables controls and pages, lights the display and asks for the RF threshold.
  EXPECT_EQ(rec_.Sent.back(), msg::EncodeRfThresholdRequest());
}

TEST_F(CoreTest, FramesBeforeTheLoginAndOfARefusedLoginAreIgnored) {
  State(stConnected);
  Advance(5000);
  // 5000 ms after connecting, a frame that arrives before the login still changes nothing.
  Batch({Frame(Values(10450))});
  EXPECT_EQ(core_.Display().FrequencyKHz, 87000);
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u);
  // Result 3 is a refused login: the frame and the PI message after it in the same batch are
  // dropped too.
  Batch({msg::EncodeLoginResult(3), Frame(Values(10450)), msg::EncodeRdsPi({0x1234, 1, true})});
  EXPECT_EQ(core_.DisconnectReason(), kWrongPassword);
  EXPECT_EQ(core_.Display().FrequencyKHz, 87000);
  EXPECT_TRUE(core_.Rds().Texts().Pi.isEmpty());
}

TEST_F(CoreTest, LoginBatchWithTwoFramesProcessesBothAndRefreshesOnce) {
  State(stConnected);
  Batch({msg::EncodeIdentity({"SN000001"})});
  // kBufferingMs pass before the login batch; both frames below are then collected.
  Advance(TDeviceCore::kBufferingMs);
  rec_.Clear();
  msg::Measurement second = Values();
  // Time10ms 200 and MPX 50 tell the second frame apart from the first.
  second.Time10ms = 200;
  second.Mpx = 50.0f;
  Batch({msg::EncodeLoginResult(2), Frame(Values()), Frame(second)});
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 2u);
  EXPECT_EQ(core_.Collectors()[0].LastValue(), 50.0);
  // Only the first frame refreshes the charts, yet both reach the collector, whose last value is
  // the second's 50.
  EXPECT_EQ(rec_.Count(TDeviceChart::Spectrum), 1) << "only the first frame refreshes";
  // However many frames a batch holds, one change mask goes out at its end.
  ASSERT_EQ(rec_.Changes.size(), 1u) << "one notification per batch";
  EXPECT_TRUE(rec_.Changes[0] & ccRefreshTick);
  EXPECT_EQ(core_.MainTab()[2].Value, "70.0") << "the refreshing frame's MPX";
}

TEST_F(CoreTest, PeaksAreDoubledAndMainTabFollowsTheTagOrder) {
  LogIn();
  // Min and max labels are filled only while shown.
  core_.SetShowMinMax(true);
  Batch({Frame(Values())});
  EXPECT_EQ(core_.Collectors()[1].LastValue(), 75.0);
  EXPECT_EQ(core_.Collectors()[2].LastValue(), 60.0);
  const auto& tab = core_.MainTab();
  // The main tab runs MPXN, MPXP, MPX and so on: MPXN shows collector 2's 60 and MPXP shows
  // collector 1's 75.
  EXPECT_EQ(tab[0].Value, "60.0");  // MPXN
  EXPECT_EQ(tab[1].Value, "75.0");  // MPXP
  EXPECT_EQ(tab[1].Meter, 75.0);
  EXPECT_EQ(tab[2].Value, "70.0");   // MPX
  EXPECT_EQ(tab[3].Value, "-10.0");  // LEFT
  EXPECT_EQ(tab[4].Value, "-12.0");  // RIGHT
  EXPECT_EQ(tab[5].Value, "6.8");    // PILOT
  EXPECT_EQ(tab[6].Value, "3.5");    // RDS
  EXPECT_EQ(tab[7].Value, "5.0");    // MULTIPATH
  EXPECT_EQ(tab[8].Value, "60.0");   // RF
  // A single collected value makes min, max and average all 75.
  EXPECT_EQ(tab[1].Max, "75.0");
  EXPECT_EQ(tab[1].Min, "75.0");
  EXPECT_EQ(core_.Display().RfMeter, 60.0);
  EXPECT_EQ(core_.Display().MpxMeter, 70.0);
  const TBalloonLines mpxPos = core_.Balloon(1);
  EXPECT_EQ(mpxPos, (TBalloonLines{"Min: 75.0", "Now: 75.0", "Avg: 75.0", "Max: 75.0"}));
}

TEST_F(CoreTest, MinAndMaxLabelsOnlyWhileShownValuesOnlyOnTheMainTab) {
  LogIn();
  Batch({Frame(Values())});
  EXPECT_EQ(core_.MainTab()[2].Value, "70.0");
  // Without SetShowMinMax the max label stays empty.
  EXPECT_TRUE(core_.MainTab()[2].Max.isEmpty());
  core_.SetActivePage(TDevicePage::Rds);
  msg::Measurement m = Values();
  m.Mpx = 90.0f;
  Advance(10);
  // On the RDS page the collector takes the new 90 while the main tab keeps 70.0.
  Batch({Frame(m)});
  EXPECT_EQ(core_.MainTab()[2].Value, "70.0");
  EXPECT_EQ(core_.Collectors()[0].LastValue(), 90.0);
  EXPECT_EQ(core_.Rds().Texts().Quality, "RDS Quality : 90.0%");
}

// One flags byte paired with the stereo and RDS indicators it must set.
struct IndicatorCase {
  uint8_t Flags;
  bool Stereo;
  bool Rds;
};

class CoreIndicatorTest : public CoreTest, public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(CoreIndicatorTest, FlagsByteDrivesStereoAndRds) {
  LogIn();
  msg::Measurement m = Values();
  m.Flags = GetParam().Flags;
  // The indicators are updated from the frame even while hidden.
  core_.SetVisible(false);
  Batch({Frame(m)});
  EXPECT_EQ(core_.Display().Stereo, GetParam().Stereo);
  EXPECT_EQ(core_.Display().Rds, GetParam().Rds);
}

// The six cases fit stereo = bit 0 set and bit 1 clear, RDS = bit 2. So 5 gives both, 7 only RDS,
// 1 only stereo, and 3 neither.
INSTANTIATE_TEST_SUITE_P(
    Flags, CoreIndicatorTest,
    ::testing::Values(IndicatorCase{5, true, true}, IndicatorCase{7, false, true},
                      IndicatorCase{1, true, false}, IndicatorCase{3, false, false},
                      IndicatorCase{4, false, true}, IndicatorCase{0, false, false}));

TEST_F(CoreTest, BufferingPauseKeepsCollectorsEmptyAndBlinks) {
  LogIn(false);
  // Inside the pause the frame moves the labels but not the collector, and the balloon reads
  // Buffering on all four lines.
  Batch({Frame(Values())});
  EXPECT_TRUE(core_.Buffering());
  EXPECT_TRUE(core_.BufferBlink());
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u);
  EXPECT_EQ(core_.Balloon(0), (TBalloonLines{"Min: Buffering", "Now: Buffering", "Avg: Buffering",
                                             "Max: Buffering"}));
  EXPECT_EQ(core_.MainTab()[2].Value, "70.0") << "labels move during the pause";
  Advance(500);
  Batch({Frame(Values())});
  // The blink is off 500 ms into the pause.
  EXPECT_FALSE(core_.BufferBlink());
  // 500 + 2499 = 2999 ms, so the core is still paused.
  Advance(2499);
  Batch({Frame(Values())});
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u) << "2999 ms after the reset";
  Advance(1);
  // At 3000 ms the frame is collected and the pause ends.
  Batch({Frame(Values())});
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 1u);
  EXPECT_FALSE(core_.Buffering());
  EXPECT_EQ(core_.Balloon(0).Now, "Now: 60.0");
}

TEST_F(CoreTest, ABalloonKeepsItsLastLinesOverAReset) {
  LogIn();
  Batch({Frame(Values())});
  // The reset empties the collectors, but the balloon keeps showing the last value.
  core_.ResetMeasurements();
  EXPECT_EQ(core_.Balloon(2).Now, "Now: 70.0");
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u);
}

TEST_F(CoreTest, FrequencyChangeResetsClearsRedrawsAndRestartsBuffering) {
  LogIn();
  Batch({Frame(Values()), msg::EncodeRdsPs({QByteArray("STATION "), 0, true, false})});
  Advance(100);
  Batch({Frame(Values())});
  ASSERT_EQ(core_.Collectors()[0].ValueCount(), 2u);
  ASSERT_FALSE(core_.Rds().Texts().Ps.isEmpty());
  rec_.Clear();
  Advance(100);
  core_.SetVisible(false);
  // 10450 differs from the 87000 shown, so this frame is a frequency change even with the window
  // hidden.
  Batch({Frame(Values(10450))});
  EXPECT_EQ(core_.Display().FrequencyKHz, 104500);
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u);
  EXPECT_TRUE(core_.Rds().Texts().Ps.isEmpty());
  EXPECT_TRUE(core_.MainTab()[2].Value.isEmpty());
  // The change clears PS and the main tab labels, empties the collectors and redraws the spectrum
  // once although hidden.
  EXPECT_EQ(rec_.Count(TDeviceChart::Spectrum), 1) << "redrawn although hidden";
  EXPECT_TRUE(core_.Buffering());
  // The new buffering pause again lasts 3000 ms from the change.
  Advance(2999);
  Batch({Frame(Values(10450))});
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 0u);
  Advance(1);
  Batch({Frame(Values(10450))});
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 1u);
}

TEST_F(CoreTest, WithoutLatencyEveryFrameAMillisecondLaterRefreshes) {
  LogIn();
  // Frames 1 ms apart all refresh while latency is zero.
  for (int i = 0; i < 5; ++i) {
    Batch({Frame(Values())});
    Advance(1);
  }
  EXPECT_EQ(rec_.Ticks(), 5);
  EXPECT_EQ(core_.Latency(), 0.0);
}

TEST_F(CoreTest, RefreshIntervalGrowsWithLatencyAndWindowSpan) {
  LogIn();
  Batch({Frame(Values())}, 800);  // latency 0.05 × 800 = 40 ms
  EXPECT_DOUBLE_EQ(core_.Latency(), 40.0);
  rec_.Clear();
  // Span 1 minute: more than round(2 × 40) = 80 ms must pass.
  Advance(80);
  Batch({Frame(Values())}, 40);
  EXPECT_EQ(rec_.Ticks(), 0);
  Advance(1);
  // 81 ms, more than 80, gives the tick.
  Batch({Frame(Values())}, 40);
  EXPECT_EQ(rec_.Ticks(), 1);
  // Span 3 minutes: more than 160 ms.
  core_.SetWindowSpan(3);
  EXPECT_EQ(core_.WindowSpanText(), "3 min");
  EXPECT_EQ(core_.Collectors()[0].WindowSpanMs(), 180000);
  // With the longer span 160 ms is not enough, while 161 ms is.
  Advance(160);
  Batch({Frame(Values())}, 40);
  EXPECT_EQ(rec_.Ticks(), 1);
  Advance(1);
  Batch({Frame(Values())}, 40);
  EXPECT_EQ(rec_.Ticks(), 2);
}

TEST_F(CoreTest, HiddenWindowFeedsCollectorsButNeverRefreshes) {
  LogIn();
  // While hidden, frames still feed the collectors but never tick, repaint or fill the labels.
  core_.SetVisible(false);
  for (int i = 0; i < 3; ++i) {
    Advance(1000);
    Batch({Frame(Values())});
  }
  EXPECT_EQ(rec_.Ticks(), 0);
  EXPECT_TRUE(rec_.Repaints.empty());
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 3u);
  EXPECT_TRUE(core_.MainTab()[2].Value.isEmpty());
}

TEST_F(CoreTest, FreezeRedrawsOnceThenOnlyRepaintsTheDeviationChart) {
  LogIn();
  // The click only requests the freeze and flips the caption; the next frame carries it out.
  core_.ClickFreeze();
  EXPECT_TRUE(core_.FreezeRequested());
  EXPECT_EQ(core_.FreezeButtonCaption(), "UnFreeze");
  Batch({Frame(Values())});
  EXPECT_TRUE(core_.Frozen());
  EXPECT_FALSE(core_.FreezeRequested());
  EXPECT_EQ(rec_.Count(TDeviceChart::Spectrum), 1) << "the hand-over redraw";
  rec_.Clear();
  for (int i = 0; i < 3; ++i) {
    Advance(100);
    Batch({Frame(Values())});
  }
  // Frozen frames repaint only the deviation chart, once per frame. Meters keep moving and the
  // collectors keep filling: 1 + 3 = 4 values.
  EXPECT_EQ(rec_.Count(TDeviceChart::Spectrum), 0);
  EXPECT_EQ(rec_.Count(TDeviceChart::Deviation), 3);
  EXPECT_EQ(core_.Display().MpxMeter, 70.0) << "meters keep moving";
  EXPECT_EQ(core_.Collectors()[0].ValueCount(), 4u);
  // Unfreezing takes effect at once, and the next frame redraws the spectrum again.
  core_.ClickFreeze();
  EXPECT_FALSE(core_.Frozen());
  EXPECT_EQ(core_.FreezeButtonCaption(), "Freeze");
  Advance(100);
  Batch({Frame(Values())});
  EXPECT_EQ(rec_.Count(TDeviceChart::Spectrum), 1);
}

TEST_F(CoreTest, RdsMessagesAreDecodedAfterTheLogin) {
  LogIn();
  Batch(
      {msg::EncodeRdsPi({0x0123, 1, false}), msg::EncodeRdsRadioText({QByteArray(64, 'a'), true})});
  // PI 0x0123 shows as " 123", with the leading zero as a space. The 64-character text with the
  // flag set fills RadioTextB.
  EXPECT_EQ(core_.Rds().Texts().Pi, " 123");
  EXPECT_EQ(core_.Rds().Texts().RadioTextB, QString(64, u'a'));
  core_.SetActivePage(TDevicePage::Rds);
  msg::Measurement m = Values();
  // Bit 0 of GroupsA lights lamp [0][0], and a reset clears the lamps.
  m.GroupsA = 1;
  Batch({Frame(m)});
  EXPECT_TRUE(core_.Rds().GroupLamps()[0][0]);
  core_.ResetMeasurements();
  EXPECT_FALSE(core_.Rds().GroupLamps()[0][0]);
}

// One connection state paired with the strip it must show.
struct StatusCase {
  TConnStatus State;
  const char* Text;
  TColor Back;
  TColor Fore;
  bool Blink;
};

class CoreStatusTest : public CoreTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CoreStatusTest, StatusStripFollowsTheConnection) {
  const StatusCase& c = GetParam();
  State(c.State);
  EXPECT_EQ(core_.StatusStrip(), (TStatusStrip{c.Text, c.Back, c.Fore, c.Blink}));
}

// Only stConnecting blinks, and a socket error leaves the strip looking idle.
INSTANTIATE_TEST_SUITE_P(
    States, CoreStatusTest,
    ::testing::Values(
        StatusCase{stIdle, "Idle.", kAqua, kBlack, false},
        StatusCase{stConnecting, "Connecting to Site A...", kRed, kYellow, true},
        StatusCase{stConnected, "Connected to Site A.", kDarkGreen, kWhite, false},
        StatusCase{stDisconnected, "Disconnected from Site A.", kRed, kWhite, false},
        StatusCase{stConnectTimeout, "Disconnected from Site A. Connection Timeout.", kRed, kWhite,
                   false},
        StatusCase{stConnectionRefused, "Connection Refused from Site A.", kRed, kWhite, false},
        StatusCase{stDisconnectedFromDevice, "Device Site A caused Disconnect.", kRed, kWhite,
                   false},
        StatusCase{stUnableToConnect, "Unable to Connect to Site A.", kRed, kWhite, false},
        StatusCase{stSocketError, "Idle.", kAqua, kBlack, false}));

// A login result code paired with the reason it leaves for the next disconnect.
struct RefusalCase {
  int Code;
  const char* Text;
  TColor Back;
};

class CoreRefusalTest : public CoreTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CoreRefusalTest, RefusalReasonShowsOnceOnTheNextDisconnect) {
  State(stConnected);
  // The refusal comes in the login batch and the disconnect comes separately; the reason shows on
  // the first disconnect only.
  Batch({msg::EncodeIdentity({"SN000001"}), msg::EncodeLoginResult(uint8_t(GetParam().Code))});
  State(stDisconnected);
  EXPECT_EQ(core_.StatusStrip(), (TStatusStrip{GetParam().Text, GetParam().Back, kWhite, false}));
  // After the refusal the core counts as not logged in.
  EXPECT_EQ(core_.DisconnectReason(), kNotLoggedIn);
  State(stDisconnected);
  EXPECT_EQ(core_.StatusStrip().Text, "Disconnected from Site A.");
}

// Codes 3 to 7: only a wrong password is red, the others blue.
INSTANTIATE_TEST_SUITE_P(
    Reasons, CoreRefusalTest,
    ::testing::Values(RefusalCase{3, "Disconnected from Site A. Wrong Password!", kRed},
                      RefusalCase{4, "Disconnected from Site A. GSM Session underway!", kBlue},
                      RefusalCase{5, "Disconnected from Site A. SNMP Session underway!", kBlue},
                      RefusalCase{6, "Disconnected from Site A. Unknown Reason!", kBlue},
                      RefusalCase{7, "Disconnected from Site A. Incorrect Authentication Sequence!",
                                  kBlue}));

TEST_F(CoreTest, DisconnectDisablesEverythingAndForgetsTheLogin) {
  LogIn();
  Batch({Frame(Values())});
  State(stDisconnected);
  EXPECT_FALSE(core_.ControlsEnabled());
  EXPECT_FALSE(core_.PagesEnabled());
  EXPECT_FALSE(core_.Display().Lit);
  // The disconnect forgets the chosen device and the device info, and the connect button offers
  // Connect again.
  EXPECT_EQ(core_.ChosenDeviceId(), -1);
  EXPECT_FALSE(core_.DeviceInfoReceived());
  EXPECT_TRUE(core_.ConnectButton().ShowsConnect);
  EXPECT_TRUE(core_.ConnectButton().Enabled);
  Advance(1000);
  // A frame after the disconnect is dropped, so the display stays at 87000.
  Batch({Frame(Values(9000))});
  EXPECT_EQ(core_.Display().FrequencyKHz, 87000) << "no frames without a login";
}

TEST_F(CoreTest, SetNormalisesTheEntryClearsTextsAndSendsTheTuneMessage) {
  LogIn();
  Batch({Frame(Values()), msg::EncodeRdsPs({QByteArray("STATION "), 0, true, false})});
  // 104.53 comes out as 10450, and the entry is normalised to "104.50".
  EXPECT_EQ(core_.PressSet(104.53), 10450);
  EXPECT_EQ(core_.FrequencyEntry(), "104.50");
  ASSERT_EQ(rec_.Sent.size(), 1u);
  EXPECT_EQ(rec_.Sent[0], QByteArray::fromHex("0328d2"));  // [3, 40, 210]
  EXPECT_TRUE(core_.Rds().Texts().Ps.isEmpty());
  EXPECT_TRUE(core_.MainTab()[2].Value.isEmpty());
  EXPECT_EQ(core_.Display().FrequencyKHz, 87000) << "the display follows the device, not the entry";
  // Entries clamp to 87.00–108.00 MHz, so 120 gives 10800 and 50 gives 8700. 87.049 giving 8700
  // and 104.53 giving 10450 both fit a round down to a 50 kHz step.
  EXPECT_EQ(core_.PressSet(120), 10800);
  EXPECT_EQ(core_.PressSet(50), 8700);
  EXPECT_EQ(core_.PressSet(87.049), 8700);
  EXPECT_EQ(core_.FrequencyEntry(), "87.00");
}

TEST_F(CoreTest, PresetButtonsAndTheListTune) {
  std::vector<TPreset> presets;
  // Seven presets 10 kHz apart, 9000 to 9060.
  for (int i = 0; i < 7; ++i) presets.push_back(TPreset::Make(9000 + 10 * i, ""));
  core_.SetPresets(presets);
  // Before the login, pressing a preset sends nothing.
  core_.PressPreset(0);
  EXPECT_TRUE(rec_.Sent.empty()) << "controls disabled before the login";
  LogIn();
  core_.PressPreset(0);
  core_.PressPreset(5);  // hidden behind the list
  core_.SelectPresetItem(0);
  core_.SelectPresetItem(2);
  core_.SelectPresetItem(3);
  // Of the five presses only two tune: button 0 with 9000 and list item 3 with 9060.
  ASSERT_EQ(rec_.Sent.size(), 2u);
  EXPECT_EQ(rec_.Sent[0], msg::EncodeTune(9000));
  EXPECT_EQ(rec_.Sent[1], msg::EncodeTune(9060));
  EXPECT_TRUE(core_.Presets().ListVisible);
}

TEST_F(CoreTest, ConnectButtonFollowsTheActions) {
  // The device side drops the link. The button shows Connect but stays disabled until
  // stDisconnected arrives.
  dev_.Disconnect();  // the transport-less connection is up
  EXPECT_TRUE(core_.ConnectButton().ShowsConnect);
  EXPECT_FALSE(core_.ConnectButton().Enabled) << "wait for the link to go down";
  State(stDisconnected);
  EXPECT_TRUE(core_.ConnectButton().Enabled);
}

}  // namespace
}  // namespace qv
