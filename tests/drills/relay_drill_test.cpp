// Fault drills of the audio relay against the simulator's audio stream (a real MP3 stream over
// TCP) and against players that misbehave. The relay is driven through its public operations,
// as the audio manager drives it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRandomGenerator>

#include "audio/audio_proxy.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qvtest {
namespace {

using qv::TAudioProxy;
using qv::TProxyEvent;

const QByteArray kStreamRequest = "GET / HTTP/1.0\r\nUser-Agent: drill\r\n\r\n";

// A player that connects with a small receive buffer, sends its request and then never reads:
// a stalled player as the relay sees it.
class StalledPlayer {
 public:
  explicit StalledPlayer(quint16 port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::send(fd_, kStreamRequest.constData(), size_t(kStreamRequest.size()), 0) ==
                     kStreamRequest.size();
  }
  ~StalledPlayer() { ::close(fd_); }
  StalledPlayer(const StalledPlayer&) = delete;
  StalledPlayer& operator=(const StalledPlayer&) = delete;
  bool Connected() const { return connected_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class RelayDrill : public ::testing::Test {
 protected:
  RelayDrill()
      : proxy_([](bool silent) -> std::unique_ptr<qv::TConnTCPfun> {
          auto conn = std::make_unique<qv::TConnTCPfun>(silent);
          conn->SetRetryInterval(50);
          conn->SetIdleInterval(50);
          conn->SetReceiveTimeout(1500);
          return conn;
        }) {}

  // The simulated device's audio stream with `extra` options, on ports a restart gets again,
  // and the relay pointed at it.
  void Start(const QStringList& extra) {
    bool started = false;
    for (int attempt = 0; attempt < 10 && !started; ++attempt) {
      const int base = 20000 + 3 * int(QRandomGenerator::global()->bounded(10000));
      simArgs_ = QStringList{"--port", QString::number(base), "--audio-kbps", "320"} + extra;
      started = sim_.Start(simArgs_);
    }
    ASSERT_TRUE(started) << sim_.error().toStdString();
    proxy_.Host = QStringLiteral("127.0.0.1");
    proxy_.Port = sim_.device().AudioPort;
    proxy_.Path = QStringLiteral("/QV7300");
    proxy_.SetBindAddress(QStringLiteral("127.0.0.1"));
    port_ = FreePort();
    proxy_.SetLocalPort(port_);
    proxy_.OnEvent = [this](const TProxyEvent& e) {
      if (e.Code == qv::peActive) ++activations_;
      if (e.Code == qv::peState && e.Number == qv::stDisconnected) ++stops_;
    };
  }

  // Connects the relay and waits until it serves players.
  bool Relaying() {
    const int before = activations_;
    proxy_.Connect();
    return WaitUntil([&] { return activations_ > before && proxy_.Server().Active(); }, 10000);
  }

  // Stops the relay and waits until its device link is down, as the audio manager does before it
  // starts the relay again.
  bool Stopped() {
    const int before = stops_;
    proxy_.Disconnect();
    return WaitUntil([&] { return stops_ > before; }, 5000);
  }

  // A player that asked for the stream and got its header and at least `bytes` of audio.
  bool Listening(Player& player, qsizetype bytes = 4096) {
    if (!player.Connect(port_)) return false;
    player.Send(kStreamRequest);
    return WaitUntil(
        [&] {
          QByteArray header, body;
          return SplitResponse(player.Received(), header, body) && body.size() >= bytes;
        },
        10000);
  }

  // The audio `player` received after its header.
  static QByteArray Body(Player& player) {
    QByteArray header, body;
    SplitResponse(player.Received(), header, body);
    return body;
  }

  void TearDown() override { proxy_.Disconnect(); }

  SimProcess sim_;
  QStringList simArgs_;
  TAudioProxy proxy_;
  quint16 port_ = 0;
  int activations_ = 0;
  int stops_ = 0;
};

// Audio relayed from the device's MP3 stream: MPEG frame headers (the simulator's are MPEG-1
// layer III, "FF FB"), and never the text of the device's response header. A player that joins
// later starts wherever the stream is, not always on a frame header.
bool LooksLikeMp3(const QByteArray& audio) {
  return audio.left(4096).contains("\xFF\xFB") && !audio.contains("ICY 200 OK") &&
         !audio.contains("icy-");
}

TEST_F(RelayDrill, DeviceAudioDroppingAndReturningRelaysTheNewStreamFromItsStart) {
  Start({"--audio-close"});  // the stream closes two seconds in
  ASSERT_TRUE(Relaying());
  Player first;
  ASSERT_TRUE(Listening(first));
  EXPECT_TRUE(LooksLikeMp3(Body(first)));
  // The device's audio drops: the relay stops serving and its players are let go.
  ASSERT_TRUE(WaitUntil([&] { return qv::IsLinkDown(proxy_.LastState()); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return first.Closed() && !proxy_.Server().Active(); }, 20000));

  // The audio returns; the relay is started again as the audio manager does (stop, then start).
  ASSERT_TRUE(Stopped());
  ASSERT_TRUE(Relaying());
  Player second;
  ASSERT_TRUE(Listening(second, 8192));
  EXPECT_TRUE(LooksLikeMp3(Body(second)));
}

TEST_F(RelayDrill, DeviceRebootingEndsTheRelayAndItRunsAgainAfterwards) {
  Start({});
  ASSERT_TRUE(Relaying());
  Player first;
  ASSERT_TRUE(Listening(first));
  sim_.Stop();
  ASSERT_TRUE(WaitUntil([&] { return qv::IsLinkDown(proxy_.LastState()); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return first.Closed(); }, 20000));

  ASSERT_TRUE(sim_.Start(simArgs_)) << sim_.error().toStdString();
  ASSERT_TRUE(Stopped());
  ASSERT_TRUE(Relaying());
  Player second;
  ASSERT_TRUE(Listening(second, 8192));
  EXPECT_TRUE(LooksLikeMp3(Body(second)));
}

TEST_F(RelayDrill, DeviceAudioGoingSilentIsDroppedAfterTheReceiveTimeout) {
  Start({"--audio-silent"});  // nothing more two seconds in; the link stays open
  ASSERT_TRUE(Relaying());
  Player player;
  ASSERT_TRUE(Listening(player));
  ASSERT_TRUE(WaitUntil([&] { return qv::IsLinkDown(proxy_.LastState()); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return player.Closed() && !proxy_.Server().Active(); }, 20000));
}

// Players that vanish, stall or send junk are let go; the others keep listening.
TEST_F(RelayDrill, MisbehavingPlayersAreLetGoAndTheOthersKeepListening) {
  Start({});
  proxy_.SetPlayerBacklogLimit(64 * 1024);
  ASSERT_TRUE(Relaying());
  Player good;
  ASSERT_TRUE(Listening(good));
  Player vanishing;
  ASSERT_TRUE(Listening(vanishing));
  StalledPlayer stalled(port_);
  ASSERT_TRUE(stalled.Connected());
  Player junk;
  ASSERT_TRUE(junk.Connect(port_));
  QByteArray noise(TAudioProxy::kMaxRequestBytes + 1000, '\0');
  for (char& c : noise) c = char(QRandomGenerator::global()->bounded(256));
  noise.replace("\n", "x");  // no line ends, so never a complete request
  junk.Send(noise);
  ASSERT_TRUE(WaitUntil([&] { return proxy_.Server().ConnectionCount() == 4; }, 20000));

  vanishing.Abort();
  ASSERT_TRUE(WaitUntil([&] { return junk.Closed(); }, 10000)) << "junk sender let go";
  // The stalled player falls more than 64 KiB behind: 320 kbit/s get there within seconds.
  ASSERT_TRUE(WaitUntil([&] { return proxy_.Server().ConnectionCount() == 1; }, 15000))
      << proxy_.Server().ConnectionCount() << " players left";
  const qsizetype before = Body(good).size();
  ASSERT_TRUE(WaitUntil([&] { return Body(good).size() > before + 40000; }, 10000));
  EXPECT_FALSE(good.Closed());
}

}  // namespace
}  // namespace qvtest
