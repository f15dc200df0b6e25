// Stopping and starting the relay in quick succession: each start must end relaying, whatever the
// stop before it still has under way, and nothing may be left behind.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <vector>

#include "audio/audio_proxy.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/wait.h"
#include "tools/sim/audio/audio_stream_server.h"

namespace qv {
namespace {

using qvtest::AimProxy;
using qvtest::AudioBytes;
using qvtest::FakeDevice;
using qvtest::FastUpstream;
using qvtest::Player;
using qvtest::SplitResponse;
using qvtest::WaitUntil;

// Answer sends this before the first audio bytes, as a device's reply to the relay.
const QByteArray kDeviceHeader = "ICY 200 OK\r\nicy-br:128\r\ncontent-type:audio/mpeg\r\n\r\n";
const QByteArray kStreamRequest = "GET / HTTP/1.0\r\n\r\n";

// Relies on the enum order: every status from stDisconnected through stInvalidConnectionParams
// counts as the link having ended.
bool Ended(TConnStatus s) { return s >= stDisconnected && s <= stInvalidConnectionParams; }

// Leaves out . and .. so the count on /proc/self/fd or /proc/self/task is just the open
// descriptors or threads.
int CountEntries(const QString& folder) {
  return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// How a restart follows the stop before it.
struct RestartCase {
  const char* Name;
  // Runs the stop/start sequence under test against the proxy.
  std::function<void(TAudioProxy&)> StopAndStart;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.Name; }

class RestartTest : public ::testing::TestWithParam<RestartCase> {
 protected:
  // FastUpstream makes the proxy's device link retry within 50 ms, which keeps every Answer wait
  // short.
  RestartTest() : proxy_(FastUpstream()) {}

  void SetUp() override {
    port_ = AimProxy(proxy_, device_.Port());
    // Records every state the proxy reports, so the test can check which states came after a
    // restart.
    proxy_.OnEvent = [this](const TProxyEvent& e) {
      if (e.Code == peState) states_.push_back(TConnStatus(e.Number));
    };
  }

  // Waits for the relay's request on a new device connection, answers it and waits until the
  // server is active.
  void Answer(int connectionsBefore) {
    // Waits for a connection beyond those counted before, with a complete request ending in the
    // blank line, so a stale request on the old connection does not count.
    ASSERT_TRUE(WaitUntil([&] {
      return device_.Connections() > connectionsBefore && device_.Request().endsWith("\r\n\r\n");
    }));
    device_.Send(kDeviceHeader);
    device_.SendAudio(100);
    ASSERT_TRUE(WaitUntil([&] { return proxy_.Server().Active(); }));
  }

  FakeDevice device_;
  TAudioProxy proxy_;
  quint16 port_ = 0;
  std::vector<TConnStatus> states_;
};

TEST_P(RestartTest, StartAfterStopRelaysAndStays) {
  proxy_.Connect();
  Answer(0);
  // Counted before the restart so that Answer waits for the new connection and not the one already
  // answered.
  const int before = device_.Connections();
  states_.clear();
  GetParam().StopAndStart(proxy_);
  // States reported during StopAndStart may legitimately be ended ones; only those from this index
  // on are checked.
  const size_t restart = states_.size();
  Answer(before);

  Player p;
  ASSERT_TRUE(p.Connect(port_));
  p.Send(kStreamRequest);
  // Long enough for a drop that an earlier stop left pending to have ended the new link.
  for (int i = 0; i < 400 && p.Received().size() < 150000; ++i) {
    device_.SendAudio(1000);
    qvtest::Spin(2);
  }
  ASSERT_TRUE(WaitUntil([&] { return p.Received().size() >= 150000; }, 20000));
  EXPECT_EQ(proxy_.LastState(), stConnected);
  EXPECT_TRUE(proxy_.Server().Active());
  EXPECT_FALSE(p.Closed());
  for (size_t i = restart; i < states_.size(); ++i)
    EXPECT_FALSE(Ended(states_[i])) << "state " << states_[i] << " after the restart";
  QByteArray header, body;
  ASSERT_TRUE(SplitResponse(p.Received(), header, body));
  // Whole chunks of the new stream, in order, from some chunk on.
  const qsizetype whole = body.size() / 512 * 512;
  bool found = false;
  // The player joined mid-stream, so each 512-aligned offset of the device's current stream is
  // tried. FakeDevice restarted its positions at 0 for the new connection, so a match proves the
  // bytes come from the new link.
  for (qint64 offset = 0; !found && offset + whole <= device_.AudioSent(); offset += 512)
    found = AudioBytes(offset, whole) == body.left(whole);
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RestartTest,
    ::testing::Values(RestartCase{"AtOnce",
                                  [](TAudioProxy& proxy) {
                                    // Stop and start with no event processing between them.
                                    proxy.Disconnect();
                                    proxy.Connect();
                                  }},
                      // The audio manager repeats its stop until the relay reports it stopped.
                      RestartCase{"AfterASecondStop",
                                  [](TAudioProxy& proxy) {
                                    proxy.Disconnect();
                                    ASSERT_TRUE(WaitUntil(
                                        [&] { return proxy.LastState() == stDisconnected; }));
                                    // A second stop after the relay already reports
                                    // stDisconnected, then the start.
                                    proxy.Disconnect();
                                    proxy.Connect();
                                  }},
                      RestartCase{"TwiceInARow",
                                  [](TAudioProxy& proxy) {
                                    // Two stop/start pairs back to back, all before the event loop
                                    // runs.
                                    proxy.Disconnect();
                                    proxy.Connect();
                                    proxy.Disconnect();
                                    proxy.Connect();
                                  }}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.Name); });

// Many quick stops and starts against the simulator's audio stream.
TEST(RestartDrill, QuickStopsAndStartsAlwaysEndRelayingWithNothingLeft) {
  qvsim::AudioStreamOptions options;
  options.Kbps = 320;
  qvsim::AudioStreamServer device(options);
  ASSERT_TRUE(device.Listen());
  TAudioProxy proxy(FastUpstream());
  const quint16 port = AimProxy(proxy, device.Port());
  proxy.Connect();
  // The relay has to be up before the baseline can be taken.
  ASSERT_TRUE(WaitUntil([&] { return proxy.Server().Active(); }, 10000));
  // Settled: the device serves the relay alone and no player is connected.
  const auto settled = [&] {
    return proxy.Server().Active() && device.ClientCount() == 1 &&
           proxy.Server().ConnectionCount() == 0;
  };
  ASSERT_TRUE(WaitUntil(settled));
  // The baseline is taken only once settled, so anything the drill leaves open shows up as extra
  // entries.
  const int descriptors = CountEntries(QStringLiteral("/proc/self/fd"));
  const int threads = CountEntries(QStringLiteral("/proc/self/task"));

  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // The rounds cycle through four sequences, so each runs 10 times in 40 rounds.
    switch (round % 4) {
      case 0:
        proxy.Disconnect();
        proxy.Connect();
        break;
      case 1:
        proxy.Disconnect();
        ASSERT_TRUE(WaitUntil([&] { return proxy.LastState() == stDisconnected; }));
        proxy.Connect();
        break;
      case 2:
        proxy.Disconnect();
        proxy.Disconnect();
        // Varies how many event-loop turns separate the double stop from the start: rounds 2, 6,
        // 10 and 14 give 2, 6, 3 and 0 turns.
        for (int turn = 0; turn < round % 7; ++turn) QCoreApplication::processEvents();
        proxy.Connect();
        break;
      default: {
        // A player is streaming when the stop comes.
        ASSERT_TRUE(WaitUntil([&] { return proxy.Server().Active(); }, 10000));
        Player p;
        ASSERT_TRUE(p.Connect(port));
        p.Send(kStreamRequest);
        // More than 2000 bytes means the player is mid-stream when the stop arrives.
        ASSERT_TRUE(WaitUntil([&] { return p.Received().size() > 2000; }));
        proxy.Disconnect();
        proxy.Connect();
        // The stop must close a connected player even though a start follows at once.
        ASSERT_TRUE(WaitUntil([&] { return p.Closed(); }));
        break;
      }
    }
  }

  // After the drill the relay must come back up and stay connected.
  ASSERT_TRUE(WaitUntil([&] { return proxy.Server().Active(); }, 10000));
  EXPECT_EQ(proxy.LastState(), stConnected);
  {
    Player p;
    ASSERT_TRUE(p.Connect(port));
    p.Send(kStreamRequest);
    ASSERT_TRUE(WaitUntil([&] { return p.Received().size() > 40000; }));
    // A fresh player must get a stream that starts with the device's status line.
    EXPECT_TRUE(p.Received().startsWith("ICY 200 OK\r\n"));
  }
  // The player's scope has ended, so its socket no longer counts; this waits until descriptors and
  // threads return to the baseline and the relay is settled again.
  EXPECT_TRUE(WaitUntil([&] {
    return settled() && CountEntries(QStringLiteral("/proc/self/fd")) == descriptors &&
           CountEntries(QStringLiteral("/proc/self/task")) == threads;
  })) << "descriptors "
      << CountEntries(QStringLiteral("/proc/self/fd")) << " (" << descriptors
      << " before), threads " << CountEntries(QStringLiteral("/proc/self/task")) << " (" << threads
      << " before)";
  EXPECT_EQ(proxy.LastState(), stConnected);
}

}  // namespace
}  // namespace qv
