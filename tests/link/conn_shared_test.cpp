// Connections on one shared worker thread: each keeps its own state sequence, timers and
// transport; ending one leaves the others serving; the thread stops once all have ended.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <deque>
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

// A TCP connection that tells which thread its worker lives on.
class ProbeConn : public TConnTCPfun {
 public:
  using TConnTCPfun::TConnTCPfun;
  // Worker() may be null, which gives nullptr; otherwise this is the thread the worker object
  // lives on, which the first test compares with the shared thread and with the test's own thread.
  QThread* WorkerThread() const { return Worker() ? Worker()->thread() : nullptr; }
};

// Collects every status in order, the received bytes joined into one array, and the number each
// data chunk carried; OnData keeps only the first `size` bytes of the array it gets.
struct Recorder {
  StateList States;
  QByteArray Received;
  std::vector<uint32_t> Pids;
  void OnStatus(TConn*, TConnStatus s) { States.push_back(s); }
  void OnData(TConn*, const QByteArray& data, int size, TDateTime, uint32_t pid) {
    Received.append(data.left(size));
    Pids.push_back(pid);
  }
  bool Has(TConnStatus s) const {
    return std::find(States.begin(), States.end(), s) != States.end();
  }
};

class SharedThreadTest : public ::testing::Test {
 protected:
  // One connection under test, with its own recorder and, after ConnectToServer, the server-side
  // socket it was paired with.
  struct Link {
    std::unique_ptr<ProbeConn> Conn;
    std::unique_ptr<Recorder> Rec = std::make_unique<Recorder>();
    QTcpSocket* Peer = nullptr;  // the server side, once connected
  };

  void SetUp() override {
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) peers_.push_back(s);
    });
  }
  // Connections are destroyed first so that none outlives the shared thread it runs on; the
  // server-side sockets are deleted last.
  void TearDown() override {
    links_.clear();
    thread_.reset();
    for (QTcpSocket* s : peers_) delete s;
  }

  // emplace_back on a deque leaves references to earlier elements valid, so a Link& returned here
  // stays usable while later links are added; each link gets short retry and idle intervals and
  // its recorder as status and data listener.
  Link& Add(TConnWorkerThread* thread) {
    Link& l = links_.emplace_back();
    l.Conn = std::make_unique<ProbeConn>(false, thread);
    l.Conn->SetRetryInterval(20);
    l.Conn->SetIdleInterval(20);
    l.Conn->ToggleStatusHandler(l.Rec.get(), &Recorder::OnStatus);
    l.Conn->ToggleDataHandler(l.Rec.get(), &Recorder::OnData);
    return l;
  }
  QStringList ServerParams() const {
    return {QStringLiteral("127.0.0.1"), QString::number(server_.serverPort())};
  }
  // The probe server is destroyed on return, so nothing listens on the port it was given and a
  // connect there is expected to be refused.
  static QStringList ClosedParams() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return {QStringLiteral("127.0.0.1"), QString::number(probe.serverPort())};
  }
  // Connects `l` to the test server and pairs it with the peer it got.
  void ConnectToServer(Link& l) {
    // peers_ grows only in the newConnection handler, so the wait needs both this link's
    // stConnected and a new server-side socket; the newest socket is taken as this link's peer,
    // which holds as long as links connect one at a time.
    const size_t before = peers_.size();
    l.Conn->SetParams(ServerParams());
    ASSERT_TRUE(l.Conn->Connect());
    ASSERT_TRUE(WaitUntil([&] { return l.Rec->Has(stConnected) && peers_.size() > before; }));
    l.Peer = peers_.back();
    // Cleared so that later checks see only the states that follow the connect.
    l.Rec->States.clear();
  }
  static void PeerWrite(Link& l, const QByteArray& bytes) {
    l.Peer->write(bytes);
    l.Peer->flush();
  }
  static bool PeerClosed(const Link& l) {
    return l.Peer->state() == QAbstractSocket::UnconnectedState;
  }

  std::unique_ptr<TConnWorkerThread> thread_ = std::make_unique<TConnWorkerThread>();
  std::deque<Link> links_;  // stable references
  QTcpServer server_;
  std::vector<QTcpSocket*> peers_;
};

TEST_F(SharedThreadTest, WorkersLiveOnTheSharedThreadUnlessGivenNone) {
  Link& a = Add(thread_.get());
  Link& b = Add(thread_.get());
  Link& own = Add(nullptr);
  // The shared thread is expected to be running once connections use it.
  ASSERT_NE(thread_->Thread(), nullptr);
  EXPECT_TRUE(thread_->Thread()->isRunning());
  EXPECT_EQ(a.Conn->WorkerThread(), thread_->Thread());
  EXPECT_EQ(b.Conn->WorkerThread(), thread_->Thread());
  EXPECT_NE(own.Conn->WorkerThread(), thread_->Thread());
  EXPECT_NE(own.Conn->WorkerThread(), QThread::currentThread());
}

// Four connections on one thread run four different sequences at the same time; each reports
// exactly its own.
TEST_F(SharedThreadTest, ConnectionsKeepIndependentStateSequences) {
  Link& good = Add(thread_.get());
  Link& refused = Add(thread_.get());
  Link& invalid = Add(thread_.get());
  Link& idle = Add(thread_.get());
  good.Conn->SetParams(ServerParams());
  refused.Conn->SetParams(ClosedParams());
  // With two attempts the refused link reports six stConnecting (one at the start, two per attempt
  // and one more) and then the four closing states.
  refused.Conn->SetMaxConnectAttempts(2);
  invalid.Conn->SetParams({QStringLiteral("127.0.0.1"), QStringLiteral("0")});

  EXPECT_TRUE(good.Conn->Connect());
  EXPECT_TRUE(refused.Conn->Connect());
  // Port 0 is refused at once: Connect returns false and the link reports only stConnecting and
  // stInvalidConnectionParams.
  EXPECT_FALSE(invalid.Conn->Connect());
  // A disconnect request on a link that never connected still runs through a full four-state
  // sequence.
  idle.Conn->Disconnect(stDisconnected);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return good.Rec->Has(stConnected) && refused.Rec->Has(stDisconnected) &&
               invalid.Rec->Has(stInvalidConnectionParams) && idle.Rec->Has(stDisconnected) &&
               !peers_.empty();
      },
      20000));
  Spin(100);  // any state beyond these would show in the lists below

  EXPECT_EQ(good.Rec->States, (StateList{stConnecting, stConnecting, stConnecting, stConnected}));
  EXPECT_EQ(refused.Rec->States, (StateList{stConnecting, stConnecting, stConnecting, stConnecting,
                                            stConnecting, stConnecting, stUnableToConnect,
                                            stConnectTimeout, stNotConnected, stDisconnected}));
  EXPECT_EQ(invalid.Rec->States, (StateList{stConnecting, stInvalidConnectionParams}));
  EXPECT_EQ(idle.Rec->States,
            (StateList{stNotConnected, stDisconnecting, stNotConnected, stDisconnected}));
  EXPECT_TRUE(good.Conn->IsConnected());
  EXPECT_FALSE(refused.Conn->IsConnected());

  // Only `good` reached the server, so the one peer is its own.
  good.Peer = peers_.back();
  PeerWrite(good, QByteArrayLiteral("mine"));
  ASSERT_TRUE(WaitUntil([&] { return good.Rec->Received == QByteArrayLiteral("mine"); }));
  // The first chunk a connection delivers carries the number 1.
  EXPECT_EQ(good.Rec->Pids, std::vector<uint32_t>{1});
  for (const Link* other : {&refused, &invalid, &idle}) EXPECT_TRUE(other->Rec->Received.isEmpty());
}

// The receive time-out is kept per connection: a silent peer ends its own link only.
TEST_F(SharedThreadTest, ReceiveTimeoutEndsOnlyTheSilentLink) {
  Link& quiet = Add(thread_.get());
  Link& untimed = Add(thread_.get());
  quiet.Conn->SetReceiveTimeout(300);
  untimed.Conn->SetReceiveTimeout(300);
  // Both have the same 300 time-out, so only the disabled flag tells them apart.
  untimed.Conn->SetReceiveTimeoutEnabled(false);
  ConnectToServer(quiet);
  ConnectToServer(untimed);
  ASSERT_TRUE(WaitUntil([&] { return quiet.Rec->Has(stDisconnected); }, 20000));
  EXPECT_EQ(quiet.Rec->States, (StateList{stSocketError, stDisconnecting, stDisconnected}));
  // Longer than the 300 time-out, so a timer shared with `quiet` would have ended `untimed` by
  // now.
  Spin(400);
  EXPECT_TRUE(untimed.Rec->States.empty());
  EXPECT_TRUE(untimed.Conn->IsConnected());
  PeerWrite(untimed, QByteArrayLiteral("still here"));
  ASSERT_TRUE(WaitUntil([&] { return untimed.Rec->Received == QByteArrayLiteral("still here"); }));
}

TEST_F(SharedThreadTest, TerminatingOneLeavesTheOthersServing) {
  for (int i = 0; i < 3; ++i) ConnectToServer(Add(thread_.get()));
  // ASSERT inside a void helper returns only from the helper, so the fatal failure is checked here
  // to stop the test.
  ASSERT_FALSE(HasFatalFailure());
  // The middle one of three, so links on both sides of it are checked afterwards.
  Link& gone = links_[1];
  gone.Conn->Terminate();
  // IsConnected drops at once after Terminate, before the peer has seen the close.
  EXPECT_FALSE(gone.Conn->IsConnected());
  ASSERT_TRUE(WaitUntil([&] { return PeerClosed(gone); }));
  // A send on the ended connection; the links checked below must go on serving after it, and the
  // ended link must receive nothing.
  gone.Conn->Send(QByteArrayLiteral("after the end"));

  // A connection added after the end of another one runs on the same thread as well.
  ConnectToServer(Add(thread_.get()));
  ASSERT_FALSE(HasFatalFailure());
  // Index 1 is the ended link; index 3 is the one added after it.
  for (size_t i : {size_t(0), size_t(2), size_t(3)}) {
    Link& l = links_[i];
    const QByteArray down = "down " + QByteArray::number(qulonglong(i));
    const QByteArray up = "up " + QByteArray::number(qulonglong(i));
    PeerWrite(l, down);
    l.Conn->Send(up);
    ASSERT_TRUE(WaitUntil([&] { return l.Rec->Received == down; })) << i;
    // Waits for the whole upstream message at the peer, then reads it all at once.
    ASSERT_TRUE(WaitUntil([&] { return l.Peer->bytesAvailable() >= up.size(); })) << i;
    EXPECT_EQ(l.Peer->readAll(), up) << i;
    // ConnectToServer cleared the states, so any entry here would be a change caused by the other
    // link's end.
    EXPECT_TRUE(l.Rec->States.empty()) << i;
    EXPECT_TRUE(l.Conn->IsConnected()) << i;
  }
  EXPECT_TRUE(gone.Rec->Received.isEmpty());
}

// Connections in every state end (by Terminate or by destruction) while the thread goes on; then
// the thread stops.
TEST_F(SharedThreadTest, EndingEveryConnectionThenTheThread) {
  // A long retry interval against a closed port leaves this link waiting between attempts when it
  // is terminated.
  Link& waiting = Add(thread_.get());
  waiting.Conn->SetRetryInterval(1000);
  waiting.Conn->SetParams(ClosedParams());
  waiting.Conn->Connect();
  Link& connected = Add(thread_.get());
  ConnectToServer(connected);
  Link& dropping = Add(thread_.get());
  ConnectToServer(dropping);
  Link& fresh = Add(thread_.get());
  ASSERT_FALSE(HasFatalFailure());
  // Bytes left unread at the moment `connected` is destroyed.
  PeerWrite(connected, QByteArrayLiteral("unread"));
  // `dropping` is still in its disconnect when it is terminated; Spin(50) gives the requests time
  // to start.
  dropping.Conn->Disconnect(stDisconnected);
  Spin(50);

  // Terminate and destruction are mixed, and the terminated links are destroyed only after the
  // others, so both ways of ending, and destroying an already terminated link, happen while other
  // links are still on the thread.
  waiting.Conn->Terminate();
  connected.Conn.reset();
  dropping.Conn->Terminate();
  fresh.Conn.reset();
  waiting.Conn.reset();
  dropping.Conn.reset();
  EXPECT_TRUE(WaitUntil([&] { return PeerClosed(connected); }));
  // The shared thread keeps running with no connections left; only Stop ends it.
  EXPECT_TRUE(thread_->Thread()->isRunning());

  thread_->Stop();
  // Stop leaves Thread() null, and a second Stop on the stopped thread is expected to return
  // quietly.
  EXPECT_EQ(thread_->Thread(), nullptr);
  thread_->Stop();
}

}  // namespace
}  // namespace qv
