// Connection state sequences and delivery against real loopback peers, for a connection with a
// worker thread of its own and for one on a shared worker thread.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <vector>

#include "link/conn_tcp.h"
#include "link/conn_worker_thread.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using StateList = std::vector<TConnStatus>;
using qvtest::Spin;
using qvtest::WaitUntil;

// Sleeps in steps of a millisecond, processing no events, until `done` holds or `timeoutMs`
// passes: for what the worker thread does while this thread must take nothing in.
bool BlockUntil(const std::function<bool()>& done, int timeoutMs) {
  // done() is asked once more at the deadline, so a condition met during the last sleep still
  // counts as success.
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() >= timeoutMs) return done();
    QThread::msleep(1);
  }
  return true;
}

// Besides states and joined bytes, keeps each chunk apart and records every sent notification with
// its number.
struct Recorder {
  StateList States;
  std::vector<QByteArray> Chunks;
  std::vector<uint32_t> Pids;
  std::vector<QByteArray> Sent;
  std::vector<uint32_t> SentPids;
  QByteArray Received;
  void OnStatus(TConn*, TConnStatus s) { States.push_back(s); }
  void OnData(TConn*, const QByteArray& data, int size, TDateTime, uint32_t pid) {
    Chunks.push_back(data.left(size));
    Received.append(data.left(size));
    Pids.push_back(pid);
  }
  void OnSent(TConn*, const QByteArray& data, int size, TDateTime, uint32_t pid) {
    Sent.push_back(data.left(size));
    SentPids.push_back(pid);
  }
  bool Has(TConnStatus s) const {
    return std::find(States.begin(), States.end(), s) != States.end();
  }
};

// The parameter picks the thread: true runs the connection on a shared worker thread, false gives
// it one of its own.
class ConnTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) shared_ = std::make_unique<TConnWorkerThread>();
    conn_ = NewConn(false);
    conn_->SetRetryInterval(20);
    conn_->SetIdleInterval(20);
    conn_->ToggleStatusHandler(&rec_, &Recorder::OnStatus);
    conn_->ToggleDataHandler(&rec_, &Recorder::OnData);
    conn_->ToggleSentHandler(&rec_, &Recorder::OnSent);
  }
  void TearDown() override {
    // The connection is destroyed before the shared thread it may run on, and the server-side
    // sockets last.
    conn_.reset();
    shared_.reset();
    for (QTcpSocket* s : peers_) delete s;
  }

  std::unique_ptr<TConnTCPfun> NewConn(bool silent) {
    // With shared_ null, in the Own case, the connection gets a worker thread of its own.
    return std::make_unique<TConnTCPfun>(silent, shared_.get());
  }

  void Listen() {
    // Port 0 lets the system pick a free port, which the connection is then pointed at.
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) peers_.push_back(s);
    });
    conn_->SetParams({QStringLiteral("127.0.0.1"), QString::number(server_.serverPort())});
  }
  void ConnectAndWait() {
    Listen();
    ASSERT_TRUE(conn_->Connect());
    // Both the status and a server-side socket must exist, so that peers_.back() is this
    // connection's peer; the states are then cleared for the checks that follow.
    ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stConnected) && !peers_.empty(); }));
    rec_.States.clear();
  }
  void PeerWrite(const QByteArray& bytes) {
    peers_.back()->write(bytes);
    peers_.back()->flush();
  }
  // The port was free a moment ago and nothing listens on it after close, so a connect to it is
  // expected to be refused.
  static quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
  }

  std::unique_ptr<TConnWorkerThread> shared_;  // outlives every connection of the test
  std::unique_ptr<TConnTCPfun> conn_;
  QTcpServer server_;
  std::vector<QTcpSocket*> peers_;
  Recorder rec_;
};

TEST_P(ConnTest, IdentifiesItself) {
  EXPECT_EQ(conn_->GetName(), QStringLiteral("TCP_Client_Fundamentals"));
  EXPECT_EQ(conn_->GetVersion(), 2);
  EXPECT_EQ(conn_->RetryInterval(), 20);
  // SetUp changed only conn_, so a new connection shows the defaults.
  const std::unique_ptr<TConnTCPfun> fresh = NewConn(true);
  EXPECT_EQ(fresh->RetryInterval(), 1000);
  EXPECT_EQ(fresh->MaxConnectAttempts(), 5);
  EXPECT_EQ(fresh->ReceiveTimeout(), 60000);
}

TEST_P(ConnTest, AcceptedRequestReportsThreeConnectingThenConnected) {
  Listen();
  EXPECT_TRUE(conn_->Connect());
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stConnected); }));
  // Gives any state after stConnected time to show in the list.
  Spin(50);
  EXPECT_EQ(rec_.States, (StateList{stConnecting, stConnecting, stConnecting, stConnected}));
  EXPECT_TRUE(conn_->IsConnected());
}

TEST_P(ConnTest, ConnectWhileConnectedReportsAlreadyConnectedOnly) {
  ConnectAndWait();
  // A second Connect fails without a new attempt: one state, and still one server-side socket.
  EXPECT_FALSE(conn_->Connect());
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stAlreadyConnected); }, 20000));
  EXPECT_EQ(rec_.States, StateList{stAlreadyConnected});
  EXPECT_TRUE(conn_->IsConnected());
  EXPECT_EQ(peers_.size(), 1u);
}

TEST_P(ConnTest, MissingHostOrPortIsRefusedWithoutTouchingTheNetwork) {
  struct Case {
    QStringList Params;
  };
  // Empty host, port 0, a port above 65535 and a port that is not a number; each must fail the
  // same way.
  for (const Case& c : {Case{{QString(), QStringLiteral("7300")}},
                        Case{{QStringLiteral("127.0.0.1"), QStringLiteral("0")}},
                        Case{{QStringLiteral("127.0.0.1"), QStringLiteral("70000")}},
                        Case{{QStringLiteral("127.0.0.1"), QStringLiteral("port")}}}) {
    // Cleared each round so the list holds only this case's states.
    rec_.States.clear();
    conn_->SetParams(c.Params);
    EXPECT_FALSE(conn_->Connect());
    EXPECT_TRUE(WaitUntil([&] { return rec_.Has(stInvalidConnectionParams); }, 20000));
    EXPECT_EQ(rec_.States, (StateList{stConnecting, stInvalidConnectionParams}))
        << c.Params.join(u':').toStdString();
  }
}

TEST_P(ConnTest, RefusedPeerEndsInConnectTimeoutAfterTheLastAttempt) {
  conn_->SetParams({QStringLiteral("127.0.0.1"), QString::number(ClosedPort())});
  ASSERT_TRUE(conn_->Connect());
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }, 20000));
  // Worked count for the default five attempts: one stConnecting at the start, two per attempt and
  // one more gives twelve, then the four closing states.
  StateList expected{stConnecting};
  for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {stConnecting, stConnecting});
  expected.insert(expected.end(), {stConnecting, stUnableToConnect, stConnectTimeout,
                                   stNotConnected, stDisconnected});
  EXPECT_EQ(rec_.States, expected);
  EXPECT_FALSE(conn_->IsConnected());
}

TEST_P(ConnTest, SilentPeerIsDroppedWithSocketErrorAfterTheReceiveTimeout) {
  conn_->SetReceiveTimeout(300);
  ConnectAndWait();
  // Started after the link is up, so the measured time covers the receive time-out alone; 250 for
  // a 300 time-out leaves slack for timer granularity.
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }, 20000));
  EXPECT_GE(timer.elapsed(), 250);
  EXPECT_EQ(rec_.States, (StateList{stSocketError, stDisconnecting, stDisconnected}));
}

// The peer writes a byte once the last one has arrived and a seventh of the timeout has passed,
// for longer than the timeout in all: a loaded machine may stretch a gap several times over
// before the link would time out.
TEST_P(ConnTest, PeerSendingWithinTheTimeoutStaysConnected) {
  // A seventh of 2100 is 300, the pause after each byte; eight bytes span about 2400, longer than
  // one time-out, so only a timer restarted by each byte keeps the link up.
  conn_->SetReceiveTimeout(2100);
  ConnectAndWait();
  for (int i = 0; i < 8; ++i) {
    PeerWrite(QByteArray(1, char(i + 1)));
    // Each byte is awaited before the pause, so every gap is measured from its arrival.
    ASSERT_TRUE(WaitUntil([&] { return rec_.Received.size() == i + 1; }, 20000));
    Spin(300);
  }
  EXPECT_TRUE(rec_.States.empty());
  EXPECT_TRUE(conn_->IsConnected());
  EXPECT_EQ(rec_.Received.size(), 8);
}

TEST_P(ConnTest, PeerCloseDeliversPendingBytesThenDisconnects) {
  ConnectAndWait();
  PeerWrite(QByteArrayLiteral("last words"));
  // The close follows the write, so the bytes must be delivered before the link is reported down.
  peers_.back()->disconnectFromHost();
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }));
  EXPECT_EQ(rec_.Received, QByteArrayLiteral("last words"));
  EXPECT_EQ(rec_.States, (StateList{stDisconnecting, stDisconnecting, stDisconnected}));
  EXPECT_FALSE(conn_->IsConnected());
}

TEST_P(ConnTest, DisconnectRequestWhileConnectedTakesTheLinkDown) {
  ConnectAndWait();
  conn_->Disconnect(stDisconnected);
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }));
  EXPECT_EQ(rec_.States, (StateList{stDisconnecting, stDisconnecting, stDisconnected}));
  // The peer's socket must see the close as well.
  ASSERT_TRUE(
      WaitUntil([&] { return peers_.back()->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_P(ConnTest, DisconnectRequestOnAnIdleConnection) {
  // Never connected, yet the request runs the full four-state sequence.
  conn_->Disconnect(stDisconnected);
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }));
  EXPECT_EQ(rec_.States,
            (StateList{stNotConnected, stDisconnecting, stNotConnected, stDisconnected}));
}

TEST_P(ConnTest, ConnectionIsReusableAfterADrop) {
  ConnectAndWait();
  conn_->Disconnect(stDisconnected);
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }));
  rec_.States.clear();
  ASSERT_TRUE(conn_->Connect());
  // A second server-side socket shows that a new connection was made.
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stConnected) && peers_.size() == 2; }));
  PeerWrite(QByteArrayLiteral("again"));
  ASSERT_TRUE(WaitUntil([&] { return rec_.Received == QByteArrayLiteral("again"); }));
}

TEST_P(ConnTest, ChunksCarryConsecutiveNumbersAndSentDataIsMarked) {
  ConnectAndWait();
  for (int i = 0; i < 3; ++i) {
    PeerWrite(QByteArray(3, char('a' + i)));
    // Each write is awaited before the next, so each arrives as its own chunk with its own number.
    ASSERT_TRUE(WaitUntil([&] { return rec_.Received.size() == 3 * (i + 1); }));
  }
  ASSERT_EQ(rec_.Pids.size(), 3u);
  EXPECT_EQ(rec_.Pids, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(rec_.Received, QByteArrayLiteral("aaabbbccc"));

  // Only the first five bytes go to the peer; Spin(30) gives any extra bytes time to arrive before
  // readAll.
  conn_->Send(QByteArrayLiteral("hello world"), 5);
  ASSERT_TRUE(WaitUntil([&] { return peers_.back()->bytesAvailable() >= 5; }));
  Spin(30);
  EXPECT_EQ(peers_.back()->readAll(), QByteArrayLiteral("hello"));
  // The sent handler is called once, with the marker number and with the whole array rather than
  // the five bytes sent.
  ASSERT_EQ(rec_.SentPids, std::vector<uint32_t>{TConn::kSentPid});
  EXPECT_EQ(rec_.Sent[0], QByteArrayLiteral("hello world"));
}

// A listener answers stConnected by sending at once (the login sequence does): the link must
// already count as up when that state arrives.
TEST_P(ConnTest, SendFromTheConnectedListenerReachesThePeer) {
  // Sends from inside the status handler; it is registered after rec_'s handler.
  struct Greeter {
    TConn* Conn;
    void OnStatus(TConn*, TConnStatus s) {
      if (s == stConnected) Conn->Send(QByteArrayLiteral("hello"));
    }
  } greeter{conn_.get()};
  conn_->ToggleStatusHandler(&greeter, &Greeter::OnStatus);
  Listen();
  // Twenty connect, send and disconnect rounds; each must produce one new peer that receives the
  // greeting.
  for (int round = 1; round <= 20; ++round) {
    rec_.States.clear();
    ASSERT_TRUE(conn_->Connect());
    ASSERT_TRUE(WaitUntil([&] {
      // peers_ grows by one per round, so a size equal to the round number picks this round's
      // peer.
      return peers_.size() == size_t(round) && peers_.back()->bytesAvailable() >= 5;
    })) << "round "
        << round;
    EXPECT_EQ(peers_.back()->readAll(), QByteArrayLiteral("hello"));
    conn_->Disconnect(stDisconnected);
    ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }));
  }
}

TEST_P(ConnTest, SendWithoutALinkDoesNothing) {
  // No link has been made, so no sent notification may follow.
  conn_->Send(QByteArrayLiteral("x"));
  EXPECT_TRUE(rec_.Sent.empty());
}

TEST_P(ConnTest, SilentConnectionConsumesBytesWithoutCallingListeners) {
  ConnectAndWait();
  // Made silent while connected: data and states from here on must reach no listener.
  conn_->SetSilent(true);
  PeerWrite(QByteArrayLiteral("hidden"));
  Spin(150);  // time for the bytes to arrive, unseen; a slow machine only lets them arrive later
  conn_->Disconnect(stDisconnected);
  ASSERT_TRUE(WaitUntil([&] { return !conn_->IsConnected(); }, 20000));
  Spin(50);  // and for any state the drop posts, which nothing may see
  EXPECT_TRUE(rec_.Chunks.empty());
  EXPECT_TRUE(rec_.States.empty());
  // Turned back on, a new connect and its data are seen in full.
  conn_->SetSilent(false);
  ASSERT_TRUE(conn_->Connect());
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stConnected) && peers_.size() == 2; }));
  PeerWrite(QByteArrayLiteral("seen"));
  ASSERT_TRUE(WaitUntil([&] { return !rec_.Chunks.empty(); }));
  EXPECT_EQ(rec_.Received, QByteArrayLiteral("seen"));
}

TEST_P(ConnTest, ClearBufferDropsQueuedChunksAndKeepsStates) {
  ConnectAndWait();
  // This thread takes nothing in while it waits: the chunks stay queued for it.
  for (int i = 0; i < 3; ++i) {
    peers_.back()->write(QByteArray(4, char('0' + i)));
    // Each write leaves the peer before the next, so three four-byte chunks reach the connection.
    peers_.back()->waitForBytesWritten(1000);
  }
  // Twelve bytes, three writes of four, queued but not yet delivered, because BlockUntil processes
  // no events.
  ASSERT_TRUE(BlockUntil([&] { return conn_->DeliveryStats().QueuedBytes == 12; }, 20000));
  conn_->Disconnect(stDisconnected);
  // The worker queues what it still reads before it counts the link as down.
  ASSERT_TRUE(BlockUntil([&] { return !conn_->IsConnected(); }, 20000));
  // Drops the queued chunks but leaves the queued states, which WaitUntil then delivers.
  conn_->ClearBuffer();
  ASSERT_TRUE(WaitUntil([&] { return rec_.Has(stDisconnected); }));
  EXPECT_TRUE(rec_.Chunks.empty());
  EXPECT_EQ(rec_.States, (StateList{stDisconnecting, stDisconnecting, stDisconnected}));
}

TEST_P(ConnTest, TerminateStopsTheWorkerInEveryState) {
  // Waiting between attempts.
  conn_->SetRetryInterval(1000);
  conn_->SetParams({QStringLiteral("127.0.0.1"), QString::number(ClosedPort())});
  // The result is not checked; Spin(50) lets the first attempt fail, so the worker sits in the
  // long wait when Terminate arrives.
  conn_->Connect();
  Spin(50);
  conn_->Terminate();
  EXPECT_FALSE(conn_->IsConnected());
  // Connected.
  auto other = NewConn(false);
  ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
  other->SetRetryInterval(20);
  other->SetParams({QStringLiteral("127.0.0.1"), QString::number(server_.serverPort())});
  other->Connect();
  ASSERT_TRUE(WaitUntil([&] { return other->IsConnected(); }));
  other->Terminate();
  EXPECT_FALSE(other->IsConnected());
  // Destroyed after Terminate, so destruction of an already stopped worker is covered too.
  other.reset();
}

INSTANTIATE_TEST_SUITE_P(Thread, ConnTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the two instances Own and Shared after the parameter.
                           return info.param ? std::string("Shared") : std::string("Own");
                         });

}  // namespace
}  // namespace qv
