// Fault drills: the core of a device window against a simulated device that misbehaves. Each
// checks what the user sees (the status strip, the controls, the connect button) and that the
// program keeps working: the link comes down cleanly, nothing hangs, and it can connect again.
#include "tests/drills/device_drill.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <thread>

#include "link/messages.h"
#include "link/pa_qv7300.h"
#include "tests/support/wait.h"

namespace qvtest {
namespace {

using qv::TBandScanState;

TEST_F(DeviceDrill, DataPortRefusingConnectionsEndsTheAttemptsWithUnableToConnect) {
  Start({"--refuse"});
  session_->Connect();
  ASSERT_TRUE(WaitUntil([&] { return Shown("Unable to Connect to Site 1."); }, 15000))
      << ShownTexts();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 20000)) << ShownTexts();
  EXPECT_EQ(refused_, 0);
  EXPECT_EQ(core_->Collectors()[0].ValueCount(), 0u);
}

// Sites that cannot be used: no device of the site answers the status port usefully, so the
// window shows the busy box and makes no connection at all.
struct BusyCase {
  const char* Name;
  const char* Fault;
};

class BusySiteDrill : public DeviceDrill, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusySiteDrill, ShowsTheBusyBoxWithoutConnecting) {
  Start(QString::fromLatin1(GetParam().Fault).split(u' '));
  session_->Connect();
  ASSERT_TRUE(WaitUntil([&] { return !busy_.isEmpty(); }, 15000)) << ShownTexts();
  EXPECT_EQ(busy_, QStringLiteral("The Device is Busy"));
  EXPECT_EQ(core_->StatusStrip(), qv::BusyStatus());
  EXPECT_EQ(dev_->Connection(), nullptr);
  EXPECT_TRUE(core_->ConnectButton().Enabled);
  EXPECT_FALSE(core_->Choosing());
}

INSTANTIATE_TEST_SUITE_P(Faults, BusySiteDrill,
                         ::testing::Values(BusyCase{"busy", "--status-mode 2"},
                                           BusyCase{"gsm", "--status-mode 3"},
                                           BusyCase{"unreachable", "--status-refuse"},
                                           BusyCase{"never answers", "--status-silent"},
                                           BusyCase{"closes", "--status-close"}));

// Every refusal code of the login: the link goes down and the reason is shown.
struct RefusalCase {
  int Code;
  const char* Shown;
};

class RefusalDrill : public DeviceDrill, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalDrill, ShowsTheReasonAndOffersConnectAgain) {
  Start({"--login-code", QString::number(GetParam().Code)});
  session_->Connect();
  const QString expected = QStringLiteral("Disconnected from Site 1. %1!").arg(GetParam().Shown);
  ASSERT_TRUE(WaitUntil([&] { return Shown(expected); }, 15000)) << ShownTexts();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 20000)) << ShownTexts();
  EXPECT_EQ(refused_, 1);
  EXPECT_EQ(core_->DisconnectReason(), 0);  // the next connection starts afresh
  EXPECT_EQ(core_->Collectors()[0].ValueCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Codes, RefusalDrill,
                         ::testing::Values(RefusalCase{3, "Wrong Password"},
                                           RefusalCase{4, "GSM Session underway"},
                                           RefusalCase{5, "SNMP Session underway"},
                                           RefusalCase{6, "Unknown Reason"},
                                           RefusalCase{7, "Incorrect Authentication Sequence"}));

TEST_F(DeviceDrill, DeviceSilentLongerThanTheReceiveTimeoutIsDropped) {
  Start({"--silent-after", "5"}, 1500);
  ASSERT_TRUE(ConnectAndWaitForControl()) << ShownTexts();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 10000)) << ShownTexts();
  EXPECT_TRUE(Shown("Disconnected from Site 1.")) << ShownTexts();
  const size_t values = core_->Collectors()[0].ValueCount();
  EXPECT_GT(values, 0u);
  Spin(300);
  EXPECT_EQ(core_->Collectors()[0].ValueCount(), values);
}

TEST_F(DeviceDrill, DeviceClosingMidFrameLeavesNoHalfFrameBehind) {
  Start({"--close-mid-frame"});
  session_->Connect();
  ASSERT_TRUE(WaitUntil([&] { return Shown("Disconnected from Site 1."); }, 15000)) << ShownTexts();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 20000)) << ShownTexts();
  EXPECT_EQ(core_->Collectors()[0].ValueCount(), 0u);
  // The codec starts the next connection at a frame boundary.
  ASSERT_NE(dev_->Protocol(), nullptr);
  EXPECT_EQ(static_cast<qv::TPAQV7300*>(dev_->Protocol())->PendingPayload(), 0);
}

// Counts the measurement frames the device object delivers.
struct FrameCounter {
  int Frames = 0;
  void OnPackets(qv::TDev*, const qv::TChangeArray& batch, int length) {
    for (int i = 0; i < length; ++i)
      Frames += qv::msg::DecodeMeasurement(batch[size_t(i)].Data) ? 1 : 0;
  }
};

// Random bytes before one frame in twenty: the framing loses its step each time and finds it
// again, and the session goes on. (A reply that the lost step swallows is asked for again later,
// so the control grant may take a while; the frames do not wait for it.)
TEST_F(DeviceDrill, GarbageBetweenFramesDoesNotStopTheSession) {
  Start({"--garbage", "--rate", "50"});
  session_->Connect();
  ASSERT_TRUE(WaitUntil([&] { return core_->DisconnectReason() == qv::kLoggedIn; }, 15000))
      << ShownTexts();
  FrameCounter counter;
  dev_->TogglePacketHandler(&counter, &FrameCounter::OnPackets);
  const bool flowing = WaitUntil([&] { return counter.Frames >= 200; }, 20000);
  dev_->TogglePacketHandler(&counter, &FrameCounter::OnPackets);
  ASSERT_TRUE(flowing) << counter.Frames << " frames";
  EXPECT_TRUE(dev_->IsConnected());
  EXPECT_EQ(core_->StatusStrip().Text, QStringLiteral("Connected to Site 1."));
}

TEST_F(DeviceDrill, DeviceRebootingDuringASessionCanBeConnectedAgain) {
  Start({});
  ASSERT_TRUE(ConnectAndWaitForControl()) << ShownTexts();
  ASSERT_TRUE(WaitUntil([&] { return core_->Collectors()[0].ValueCount() > 10; }, 10000));
  StopDevice();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 10000)) << ShownTexts();
  EXPECT_TRUE(Shown("Disconnected from Site 1.")) << ShownTexts();

  RestartDevice();
  shown_.clear();
  ASSERT_TRUE(ConnectAndWaitForControl()) << ShownTexts();
  const size_t before = core_->Collectors()[0].ValueCount();
  ASSERT_TRUE(WaitUntil([&] { return core_->Collectors()[0].ValueCount() > before + 10; }, 10000));
  EXPECT_EQ(core_->StatusStrip().Text, QStringLiteral("Connected to Site 1."));
}

TEST_F(DeviceDrill, DeviceRebootingDuringABandScanEndsTheScanAndAScanRunsAfterwards) {
  Start({});
  ASSERT_TRUE(ConnectAndWaitForControl()) << ShownTexts();
  ASSERT_TRUE(core_->StartScan(87.5, 108, 1));
  ASSERT_TRUE(WaitUntil([&] { return core_->Scanning(); }, 10000));
  StopDevice();
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }, 10000)) << ShownTexts();
  EXPECT_EQ(core_->BandScan().State(), TBandScanState::bsIdle);
  EXPECT_TRUE(core_->BandScan().StartEnabled());
  EXPECT_TRUE(core_->BandScan().RangeEnabled());

  RestartDevice();
  ASSERT_TRUE(ConnectAndWaitForControl()) << ShownTexts();
  ASSERT_TRUE(core_->StartScan(100, 101, 2));
  ASSERT_TRUE(WaitUntil(
      [&] {
        return core_->BandScan().State() == TBandScanState::bsIdle && core_->ControlsEnabled() &&
               core_->BandAnalyzer().Points().size() == 101;
      },
      20000))
      << core_->BandAnalyzer().Points().size();
}

// Work that keeps the user-interface thread busy for every batch of messages.
struct SlowWindow {
  void OnPackets(qv::TDev*, const qv::TChangeArray&, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

// 1000 frames a second for a minute while the user-interface thread can take far fewer: the
// delivery queue stays within its bound by dropping (and counting) chunks, and the event loop
// keeps turning.
TEST_F(DeviceDrill, FloodWithASlowUserInterfaceStaysBoundedAndResponsive) {
  Start({"--rate", "1000"});
  SlowWindow slow;
  ASSERT_TRUE(ConnectAndWaitForControl()) << ShownTexts();
  dev_->TogglePacketHandler(&slow, &SlowWindow::OnPackets);

  QElapsedTimer sinceTick;
  sinceTick.start();
  qint64 longestGap = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout,
                   [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
  tick.start(10);
  QElapsedTimer flood;
  flood.start();
  size_t valuesAt30s = 0;
  WaitUntil(
      [&] {
        if (valuesAt30s == 0 && flood.elapsed() > 30000)
          valuesAt30s = core_->Collectors()[0].ValueCount();
        return flood.elapsed() >= 60000;
      },
      70000);
  tick.stop();
  dev_->TogglePacketHandler(&slow, &SlowWindow::OnPackets);

  const qv::TBuffer::Stats stats = Connection()->DeliveryStats();
  EXPECT_LE(stats.PeakBytes, qv::TBuffer::kDefaultDataLimit);
  EXPECT_GT(stats.DroppedChunks, 0u);
  // A loop held by the flood would stall for seconds at a time; the bound leaves a loaded machine
  // its pauses (the latency goal itself is measured in bench/device_window_bench).
  EXPECT_LT(longestGap, 2000) << "the event loop stalled";
  EXPECT_TRUE(dev_->IsConnected());
  EXPECT_GT(core_->Collectors()[0].ValueCount(), valuesAt30s) << "values still arrive";
}

}  // namespace
}  // namespace qvtest
