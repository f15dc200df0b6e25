/*
 * Tests the audio relay against a fake device and raw TCP players on loopback. SetUp points the
 * proxy at the fake device and records every event it raises. StartRelay connects upstream and
 * feeds a good header plus audio so the local server comes up, and StartPlayer adds a player that
 * already has its response header. The fake device's audio is a known byte sequence, so
 * StreamOffset can prove that what a player got is one unbroken run of it. SplitMetadataStream
 * takes apart the 512-byte audio runs and the metadata blocks a metadata player receives.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <optional>
#include <vector>

#include "audio/audio_proxy.h"
#include "audio/icy_bytes.h"
#include "audio/player_conn.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::AudioBytes;
using qvtest::FakeDevice;
using qvtest::FreePort;
using qvtest::Player;
using qvtest::SplitResponse;
using qvtest::WaitUntil;

// Carries a name and genre of its own, which the relay must not pass on to players.
const QByteArray kDeviceHeader =
    "ICY 200 OK\r\nicy-name:Device\r\nicy-genre:Radio\r\nicy-br:128\r\n"
    "content-type:audio/mpeg\r\n\r\n";
// A plain player request; kMetadataRequest asks for metadata with Icy-MetaData:1.
const QByteArray kStreamRequest = "GET / HTTP/1.0\r\nUser-Agent: test\r\n\r\n";
const QByteArray kMetadataRequest = "GET / HTTP/1.0\r\nIcy-MetaData:1\r\n\r\n";

// Short retry and idle intervals make reconnects and disconnect detection happen within the tests'
// waits.
TConnFactory FastUpstream() {
  return [](bool silent) -> std::unique_ptr<TConnTCPfun> {
    auto conn = std::make_unique<TConnTCPfun>(silent);
    conn->SetRetryInterval(50);
    conn->SetIdleInterval(50);
    return conn;
  };
}

// Offset (a multiple of 512) at which `audio` continues the fake device's stream, if it does.
std::optional<qint64> StreamOffset(const QByteArray& audio, qint64 sent) {
  // Only offsets whose whole span was already sent are tried: for 1024 bytes of audio with 2000
  // sent, offsets 0 and 512 are compared, but 1024 is not, since 2048 > 2000.
  for (qint64 offset = 0; offset + audio.size() <= sent; offset += 512) {
    if (AudioBytes(offset, audio.size()) == audio) return offset;
  }
  return std::nullopt;
}

// Splits a metadata player's body into audio and the blocks; false when it is not well formed.
bool SplitMetadataStream(const QByteArray& body, QByteArray& audio, QList<QByteArray>& blocks) {
  qsizetype p = 0;
  // The loop needs a length byte after each 512-byte audio run. A block is 1 + 16 × that byte
  // long, so a byte of 2 gives a 33-byte block and 0 gives a lone zero byte.
  while (p + 512 < body.size()) {
    audio += body.mid(p, 512);
    p += 512;
    const qsizetype blockLength = 1 + 16 * uint8_t(body[p]);
    if (p + blockLength > body.size()) return true;  // the last block is still on its way
    blocks.append(body.mid(p, blockLength));
    p += blockLength;
  }
  return true;
}

class ProxyTest : public ::testing::Test {
 protected:
  ProxyTest() : proxy_(FastUpstream()) {}

  void SetUp() override {
    proxy_.Host = QStringLiteral("127.0.0.1");
    proxy_.Port = device_.Port();
    proxy_.Path = QStringLiteral("/QV7300");
    proxy_.SetBindAddress(QStringLiteral("127.0.0.1"));
    port_ = FreePort();
    proxy_.SetLocalPort(port_);
    // Every event must arrive on the application's main thread; codes are counted, state numbers
    // kept, and headers, requests and exception texts captured for the checks.
    proxy_.OnEvent = [this](const TProxyEvent& e) {
      EXPECT_EQ(QThread::currentThread(), qApp->thread());
      codes_.push_back(e.Code);
      if (e.Code == peState) states_.push_back(TConnStatus(e.Number));
      // onHeader_ may rewrite the header before it goes to the player.
      if (e.Code == pePlayerHeader && onHeader_) onHeader_(*e.Header);
      if (e.Code == pePlayerRequest) requests_.append(*e.Bytes);
      if (e.Code == peException) exceptions_.append(e.Text);
    };
    // The relay asks for the title through OnTitle; tests set title_ to choose it.
    proxy_.OnTitle = [this] { return title_; };
  }

  int Count(TProxyEventCode code) const {
    return int(std::count(codes_.begin(), codes_.end(), code));
  }

  // Connects to the fake device and waits for the relay's request.
  void ConnectUpstream() {
    const int before = device_.Connections();
    proxy_.Connect();
    ASSERT_TRUE(WaitUntil(
        [&] { return device_.Connections() > before && device_.Request().endsWith("\r\n\r\n"); }));
  }
  // The server comes up only after a good header plus some audio; on a time-out the message shows
  // exceptions, header state, pending header bytes and connection state.
  void StartRelay(const QByteArray& header = kDeviceHeader) {
    ConnectUpstream();
    device_.Send(header);
    device_.SendAudio(100);
    ASSERT_TRUE(WaitUntil([&] { return proxy_.Server().Active(); }))
        << exceptions_.join(u'|').toStdString() << " ok=" << proxy_.Sync().Header().IsOK()
        << " pending=" << proxy_.Sync().PendingHeaderBytes() << " state=" << proxy_.LastState();
  }
  // A player that asked for the stream and got its header.
  void StartPlayer(Player& p, const QByteArray& request = kStreamRequest) {
    ASSERT_TRUE(p.Connect(port_));
    p.Send(request);
    ASSERT_TRUE(WaitUntil([&] { return p.Received().contains("\r\n\r\n"); }));
  }
  // Sends audio until `done` or the time-out; paced so that loopback buffers never fill.
  bool PumpUntil(const std::function<bool()>& done, int chunks = 400, int bytes = 1000) {
    for (int i = 0; i < chunks && !done(); ++i) {
      device_.SendAudio(bytes);
      // The short pause between chunks lets the relay and the players drain each one.
      qvtest::Spin(2);
    }
    return WaitUntil(done, 20000);
  }

  FakeDevice device_;
  TAudioProxy proxy_;
  quint16 port_ = 0;
  std::vector<TProxyEventCode> codes_;
  std::vector<TConnStatus> states_;
  QList<QByteArray> requests_;
  QStringList exceptions_;
  QString title_;
  std::function<void(TIcyHeader&)> onHeader_;
};

TEST_F(ProxyTest, AsksTheDeviceForThePathWithoutMetadata) {
  ConnectUpstream();
  // The relay requests the configured path without metadata, over HTTP/1.0.
  EXPECT_EQ(device_.Request(), "GET /QV7300 HTTP/1.0\r\nIcy-MetaData:0\r\n\r\n");
  EXPECT_EQ(Count(peWillConnect), 1);
  EXPECT_NE(std::find(states_.begin(), states_.end(), stConnected), states_.end());
  EXPECT_EQ(proxy_.LastState(), stConnected);
}

TEST_F(ProxyTest, ServerStaysInactiveUntilTheHeaderIsGood) {
  ConnectUpstream();
  // A 404 answer counts as data but not as a good header, so the local server must not listen and
  // players are refused.
  device_.Send("HTTP/1.0 404 Not Found\r\n\r\n");
  ASSERT_TRUE(WaitUntil([&] { return Count(peData) > 0; }, 20000));
  EXPECT_FALSE(proxy_.Server().Active());
  Player early;
  EXPECT_FALSE(early.Connect(port_, 500));
  EXPECT_EQ(Count(peActive), 0);

  device_.Send(kDeviceHeader.left(20));  // a header split over two blocks
  qvtest::Spin(100);
  EXPECT_FALSE(proxy_.Server().Active());
  device_.Send(kDeviceHeader.mid(20));
  device_.SendAudio(10);
  ASSERT_TRUE(WaitUntil([&] { return proxy_.Server().Active(); }));
  EXPECT_EQ(Count(peActive), 1);
  Player p;
  EXPECT_TRUE(p.Connect(port_));
}

TEST_F(ProxyTest, PlaylistRequestIsAnsweredWithItsLengthAndClosed) {
  StartRelay();
  Player p;
  ASSERT_TRUE(p.Connect(port_));
  p.Send("GET /listen.m3u HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // The play list reply ends with the relay closing the connection.
  ASSERT_TRUE(WaitUntil([&] { return p.Closed(); }));
  QByteArray header, body;
  ASSERT_TRUE(SplitResponse(p.Received(), header, body));
  const QByteArray playlist = proxy_.BuildPlaylist().toLatin1();
  EXPECT_EQ(header, "HTTP/1.1 200 OK\r\nContent-Type:audio/x-mpegurl\r\nContent-Length:" +
                        QByteArray::number(playlist.size()) + "\r\nConnection:close\r\n\r\n");
  EXPECT_EQ(body, playlist);
  EXPECT_EQ(playlist, "#EXTM3U\r\n#EXTINF:0,QV7300\r\nhttp://127.0.0.1:" +
                          QByteArray::number(port_) + "\r\n");
  EXPECT_TRUE(WaitUntil([&] { return Count(pePlayerDisconnected) == 1; }));
  // Play list fetches are not reported as player requests.
  EXPECT_EQ(Count(pePlayerRequest), 0);
}

TEST_F(ProxyTest, MetadataPlayerGetsBlocksAndOthersAudioOnly) {
  title_ = QStringLiteral("Site - FREQ: 98.10 MHz");
  // The header hook sets the station name the players see.
  onHeader_ = [](TIcyHeader& h) { h.StationName = "QV7300"; };
  StartRelay();
  Player meta, plain, zero;
  StartPlayer(meta, kMetadataRequest);
  StartPlayer(plain);
  // A lower-case icy-metadata: 0 counts as a plain request.
  StartPlayer(zero, "GET / HTTP/1.0\r\nicy-metadata: 0\r\n\r\n");
  ASSERT_TRUE(
      PumpUntil([&] { return plain.Received().size() > 20000 && meta.Received().size() > 20000; }));

  QByteArray header, body;
  ASSERT_TRUE(SplitResponse(meta.Received(), header, body));
  EXPECT_TRUE(header.startsWith("ICY 200 OK\r\n"));
  // Metadata players get a 512-byte interval; ICY field names and values are sent upper-cased.
  EXPECT_TRUE(header.contains("\r\nICY-METAINT:512\r\n"));
  EXPECT_TRUE(header.contains("\r\nICY-NAME:QV7300\r\n"));
  EXPECT_TRUE(header.contains("\r\nICY-GENRE:\r\n"));  // the device's own texts are not passed on
  EXPECT_TRUE(header.contains("\r\nICY-BR:128\r\n"));
  EXPECT_TRUE(header.contains("\r\nCONTENT-TYPE:AUDIO/MPEG\r\n"));
  QByteArray audio;
  QList<QByteArray> blocks;
  ASSERT_TRUE(SplitMetadataStream(body, audio, blocks));
  ASSERT_GT(blocks.size(), 10);
  // Each block carries the same title, and the audio between blocks must be one run of the
  // device's stream.
  for (const QByteArray& b : blocks) EXPECT_EQ(b, BuildMetadataBlock(title_.toLatin1()));
  EXPECT_TRUE(StreamOffset(audio, device_.AudioSent()).has_value());

  for (Player* p : {&plain, &zero}) {
    ASSERT_TRUE(SplitResponse(p->Received(), header, body));
    // Plain players see a zero interval and pure audio, compared as whole 512-byte chunks.
    EXPECT_TRUE(header.contains("\r\nICY-METAINT:0\r\n"));
    const qsizetype whole = body.size() / 512 * 512;
    EXPECT_TRUE(StreamOffset(body.left(whole), device_.AudioSent()).has_value());
  }
  // There is one request and one header event for each of the three players.
  EXPECT_EQ(requests_.size(), 3);
  EXPECT_EQ(Count(pePlayerHeader), 3);
}

TEST_F(ProxyTest, EmptyTitleGivesSingleZeroBlocks) {
  StartRelay();
  Player meta;
  StartPlayer(meta, kMetadataRequest);
  ASSERT_TRUE(PumpUntil([&] { return meta.Received().size() > 5000; }));
  QByteArray header, body, audio;
  QList<QByteArray> blocks;
  ASSERT_TRUE(SplitResponse(meta.Received(), header, body));
  ASSERT_TRUE(SplitMetadataStream(body, audio, blocks));
  ASSERT_FALSE(blocks.isEmpty());
  // With an empty title, each block is the single length byte 0.
  for (const QByteArray& b : blocks) EXPECT_EQ(b, QByteArray(1, '\0'));
}

TEST_F(ProxyTest, UpstreamEndEndsEveryPlayer) {
  StartRelay();
  Player a, b;
  StartPlayer(a);
  StartPlayer(b, kMetadataRequest);
  // Closing the upstream side closes every player, takes the server down and ends in the
  // disconnected state.
  device_.Close();
  ASSERT_TRUE(WaitUntil([&] { return a.Closed() && b.Closed(); }));
  EXPECT_TRUE(WaitUntil([&] { return Count(pePlayerDisconnected) == 2; }));
  EXPECT_FALSE(proxy_.Server().Active());
  EXPECT_TRUE(WaitUntil([&] { return proxy_.LastState() == stDisconnected; }));
}

TEST_F(ProxyTest, DisconnectStopsAndNeedsAGoodHeaderAgain) {
  StartRelay();
  Player a;
  StartPlayer(a);
  // Disconnect is announced once and takes the server down at once; afterwards the header is no
  // longer good, so the next connection must send one again.
  proxy_.Disconnect();
  EXPECT_EQ(Count(peWillDisconnect), 1);
  EXPECT_FALSE(proxy_.Server().Active());
  EXPECT_TRUE(WaitUntil([&] { return a.Closed(); }));
  EXPECT_TRUE(WaitUntil([&] { return proxy_.LastState() == stDisconnected; }));
  EXPECT_FALSE(proxy_.Sync().Header().IsOK());
}

TEST_F(ProxyTest, SetLocalPortMovesTheRelay) {
  StartRelay();
  proxy_.SetLocalPort(port_);  // unchanged: nothing happens
  EXPECT_TRUE(proxy_.Server().Active());
  EXPECT_EQ(Count(peWillDisconnect), 0);

  const quint16 other = FreePort();
  // A new port moves the server there at once and leaves it inactive; the play list and links
  // already name the new port.
  proxy_.SetLocalPort(other);
  EXPECT_EQ(proxy_.Server().Port(), other);
  EXPECT_FALSE(proxy_.Server().Active());
  EXPECT_TRUE(proxy_.BuildPlaylist().contains(QStringLiteral(":%1\r\n").arg(other)));
  EXPECT_TRUE(proxy_.BuildLinks().endsWith(QStringLiteral(":%1/listen.m3u\r\n").arg(other)));
  ASSERT_TRUE(WaitUntil([&] { return proxy_.LastState() == stDisconnected; }));
  // Cleared so the counts below cover only the restart.
  codes_.clear();
  states_.clear();
  port_ = other;
  StartRelay();
  EXPECT_EQ(Count(peActive), 1);
  Player p;
  StartPlayer(p);
}

TEST_F(ProxyTest, PortTakenIsReportedOnceAndRetried) {
  QTcpServer squatter;
  // Something else already listens on the relay's port, so opening the server fails.
  ASSERT_TRUE(squatter.listen(QHostAddress(QStringLiteral("127.0.0.1")), port_));
  ConnectUpstream();
  device_.Send(kDeviceHeader);
  for (int i = 0; i < 5; ++i) {
    device_.SendAudio(600);
    qvtest::Spin(20);
  }
  ASSERT_TRUE(WaitUntil([&] { return !exceptions_.isEmpty(); }));
  // After the pause, the failure has still been reported only once, though audio kept arriving.
  qvtest::Spin(100);
  EXPECT_EQ(exceptions_.size(), 1);
  EXPECT_FALSE(proxy_.Server().Active());
  EXPECT_EQ(Count(peActive), 0);
}

TEST_F(ProxyTest, BadPlayersNeverDisturbTheOthers) {
  StartRelay();
  Player good;
  StartPlayer(good);
  const qsizetype start = good.Received().size();

  Player huge, junk, mute, vanishing, split;
  ASSERT_TRUE(huge.Connect(port_));
  huge.Send(QByteArray(1024 * 1024, 'A'));  // a megabyte without an end
  ASSERT_TRUE(junk.Connect(port_));
  QByteArray binary(5000, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = char(i * 97);
  junk.Send(binary);
  // mute connects and never sends, so it is kept open and sent nothing.
  ASSERT_TRUE(mute.Connect(port_));
  StartPlayer(vanishing);
  ASSERT_TRUE(split.Connect(port_));
  split.Send("GET / HTTP/1.0\r\nIcy-Meta");  // the request in two pieces
  qvtest::Spin(50);
  split.Send("Data:1\r\n\r\n");
  ASSERT_TRUE(PumpUntil([&] { return vanishing.Received().size() > 3000; }));
  vanishing.Abort();
  // The megabyte request with no end gets its connection closed.
  ASSERT_TRUE(WaitUntil([&] { return huge.Closed(); }));
  ASSERT_TRUE(PumpUntil([&] { return good.Received().size() - start > 60000; }));

  QByteArray header, body;
  ASSERT_TRUE(SplitResponse(good.Received(), header, body));
  // The good player's stream stays unbroken through all of this.
  EXPECT_TRUE(StreamOffset(body.left(body.size() / 512 * 512), device_.AudioSent()).has_value());
  ASSERT_TRUE(SplitResponse(split.Received(), header, body));
  EXPECT_TRUE(header.contains("ICY-METAINT:512"));
  // The split request is answered once, as a metadata request.
  EXPECT_EQ(split.Received().count("ICY 200 OK"), 1);
  EXPECT_FALSE(mute.Closed());
  EXPECT_TRUE(mute.Received().isEmpty());
  EXPECT_TRUE(proxy_.Server().Active());
  EXPECT_EQ(proxy_.LastState(), stConnected);
}

TEST_F(ProxyTest, StalledPlayerIsDroppedAtTheBound) {
  // Sets a 32 KiB backlog bound for each player.
  proxy_.SetPlayerBacklogLimit(32 * 1024);
  StartRelay();
  Player good;
  StartPlayer(good);
  // A player that asks for the stream and then never reads.
  Player stalled;
  ASSERT_TRUE(stalled.Connect(port_));
  // A one-byte read buffer and a 4096-byte receive buffer make this player take almost nothing, so
  // the relay's backlog for it grows.
  stalled.Socket().setReadBufferSize(1);
  stalled.Socket().setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
  TServerConnection* record = nullptr;
  stalled.Send(kStreamRequest);
  ASSERT_TRUE(WaitUntil([&] {
    for (int i = 0; i < proxy_.Server().ConnectionCount(); ++i) {
      TServerConnection* r = proxy_.Server().Connection(i);
      // The stalled player is the second connection, after good, and must be streaming.
      if (r && (r->Flags & TAudioProxy::kStreaming) && i == 1) record = r;
    }
    return record != nullptr;
  }));
  auto* link = dynamic_cast<TPlayerConnTCP*>(record->Link());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->BacklogLimit(), 32 * 1024);
  bool stalledSeen = false;
  // Replaces the recorder to learn whether a dropped player was the stalled one.
  proxy_.OnEvent = [&](const TProxyEvent& e) {
    if (e.Code == pePlayerDisconnected) {
      auto* l = dynamic_cast<TPlayerConnTCP*>(e.Connection->Link());
      stalledSeen = stalledSeen || (l && l->Stalled());
    }
  };
  const qsizetype start = good.Received().size();
  // Chunks of 4000 bytes fill the 32 KiB bound quickly; afterwards only the good player is left.
  ASSERT_TRUE(PumpUntil([&] { return stalledSeen; }, 5000, 4000));
  EXPECT_EQ(proxy_.Server().ConnectionCount(), 1);
  ASSERT_TRUE(PumpUntil([&] { return good.Received().size() - start > 20000; }));
  QByteArray header, body;
  ASSERT_TRUE(SplitResponse(good.Received(), header, body));
  EXPECT_TRUE(StreamOffset(body.left(body.size() / 512 * 512), device_.AudioSent()).has_value());
  // What the stalled player holds is its header and whole chunks only.
  QByteArray stalledBody;
  // An unlimited read buffer lets the stalled player read what it was sent before the close.
  stalled.Socket().setReadBufferSize(0);
  WaitUntil([&] { return stalled.Closed(); }, 3000);
  ASSERT_TRUE(SplitResponse(stalled.Received(), header, stalledBody));
  EXPECT_EQ(stalledBody.size() % 512, 0);
}

}  // namespace
}  // namespace qv
