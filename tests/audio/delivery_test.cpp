// How audio reaches the players: jobs of the fanout on the players' thread, and players that are
// no longer read once answered.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QThread>
#include <memory>
#include <vector>

#include "audio/audio_proxy.h"
#include "audio/player_conn.h"
#include "audio/player_fanout.h"
#include "link/conn_worker_thread.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::AimProxy;
using qvtest::FakeDevice;
using qvtest::Player;
using qvtest::WaitUntil;

struct Arrivals {
  void OnData(TConn*, const QByteArray&, int size, TDateTime, uint32_t) { Bytes += size; }
  int Bytes = 0;
};

// Player connections on one end of socket pairs; the test reads the other ends.
class FanoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      int ends[2];
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      auto player = std::make_unique<TPlayerConnTCP>(false, &thread_, &fanout_);
      player->ToggleDataHandler(&arrivals_, &Arrivals::OnData);
      player->AdoptSocket(ends[0]);
      ASSERT_TRUE(player->Connect());
      players_.push_back(std::move(player));
      peers_.push_back(ends[1]);
    }
    // A byte read from each peer shows that every player has its socket (and is registered).
    for (int fd : peers_) ASSERT_EQ(::send(fd, "r", 1, 0), 1);
    ASSERT_TRUE(WaitUntil([&] { return arrivals_.Bytes == 3; }));
  }
  void TearDown() override {
    for (auto& p : players_) p->Terminate();
    players_.clear();
    for (int fd : peers_) ::close(fd);
    thread_.Stop();
  }
  // Reads from player i's peer until `count` bytes have come or the time is up.
  QByteArray Read(size_t i, qsizetype count) {
    QByteArray got;
    WaitUntil([&] {
      char buffer[4096];
      const ssize_t n = ::recv(peers_[i], buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) got.append(buffer, qsizetype(n));
      return got.size() >= count;
    });
    return got;
  }
  uint64_t Id(size_t i) const { return players_[i]->FanoutId(); }

  Arrivals arrivals_;
  TConnWorkerThread thread_;
  TPlayerFanout fanout_{&thread_};
  std::vector<std::unique_ptr<TPlayerConnTCP>> players_;
  std::vector<int> peers_;
};

TEST_F(FanoutTest, JobsReachTheirPlayersInPostingOrder) {
  EXPECT_NE(Id(0), Id(1));
  TPlayerFanout::Job first;
  first.Plain = "header0|";
  first.Targets = {{Id(0), false}};
  fanout_.Post(first);
  TPlayerFanout::Job second;
  second.Plain = "plain";
  second.WithMetadata = "with-metadata";
  const uint64_t gone = Id(2) + 1000;  // no such player: skipped
  second.Targets = {{Id(0), false}, {gone, false}, {Id(1), true}, {Id(2), false}};
  fanout_.Post(second);

  EXPECT_EQ(Read(0, 13), "header0|plain");
  EXPECT_EQ(Read(1, 13), "with-metadata");
  EXPECT_EQ(Read(2, 5), "plain");
}

TEST_F(FanoutTest, PlayerThatHasGoneIsSkipped) {
  const uint64_t id = Id(1);
  players_[1]->Terminate();
  TPlayerFanout::Job job;
  job.Plain = "after";
  job.Targets = {{id, false}, {Id(0), false}};
  fanout_.Post(job);
  EXPECT_EQ(Read(0, 5), "after");
  char byte = 0;
  EXPECT_EQ(::recv(peers_[1], &byte, 1, MSG_DONTWAIT), 0);  // closed, nothing sent
}

// Once answered, a player is not read: its closing is found by the next delivery to it.
TEST(PlayerClosing, StreamingPlayerThatClosesIsReportedAndTheOthersGoOn) {
  FakeDevice device;
  TAudioProxy proxy;
  const quint16 port = AimProxy(proxy, device.Port());
  int gone = 0;
  proxy.OnEvent = [&](const TProxyEvent& e) { gone += e.Code == pePlayerDisconnected ? 1 : 0; };
  proxy.Connect();
  ASSERT_TRUE(WaitUntil([&] { return device.Request().endsWith("\r\n\r\n"); }));
  device.Send("ICY 200 OK\r\nicy-br:128\r\n\r\n");
  device.SendAudio(100);
  ASSERT_TRUE(WaitUntil([&] { return proxy.Server().Active(); }));

  Player leaving, staying;
  for (Player* p : {&leaving, &staying}) {
    ASSERT_TRUE(p->Connect(port));
    p->Send("GET / HTTP/1.0\r\n\r\n");
  }
  const auto pump = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      device.SendAudio(1000);
      qvtest::Spin(2);
    }
    return qvtest::WaitUntil(done, 20000);
  };
  ASSERT_TRUE(pump([&] { return leaving.Received().size() > 2000; }));
  leaving.Socket().close();
  const qsizetype before = staying.Received().size();
  EXPECT_TRUE(pump([&] { return gone == 1; }));
  EXPECT_EQ(proxy.Server().ConnectionCount(), 1);
  EXPECT_TRUE(pump([&] { return staying.Received().size() > before + 20000; }));
  EXPECT_FALSE(staying.Closed());
}

}  // namespace
}  // namespace qv
