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

using States = std::vector<TConnStatus>;
using qvtest::Spin;
using qvtest::WaitUntil;

// A TCP connection that tells which thread its worker lives on.
class ProbeConn : public TConnTCPfun {
 public:
  using TConnTCPfun::TConnTCPfun;
  QThread* WorkerThread() const { return Worker() ? Worker()->thread() : nullptr; }
};

struct Recorder {
  States states;
  QByteArray received;
  std::vector<uint32_t> pids;
  void OnStatus(TConn*, TConnStatus s) { states.push_back(s); }
  void OnData(TConn*, const QByteArray& data, int size, TDateTime, uint32_t pid) {
    received.append(data.left(size));
    pids.push_back(pid);
  }
  bool Has(TConnStatus s) const {
    return std::find(states.begin(), states.end(), s) != states.end();
  }
};

class SharedThreadTest : public ::testing::Test {
 protected:
  struct Link {
    std::unique_ptr<ProbeConn> conn;
    std::unique_ptr<Recorder> rec = std::make_unique<Recorder>();
    QTcpSocket* peer = nullptr;  // the server side, once connected
  };

  void SetUp() override {
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) peers_.push_back(s);
    });
  }
  void TearDown() override {
    links_.clear();
    thread_.reset();
    for (QTcpSocket* s : peers_) delete s;
  }

  Link& Add(TConnWorkerThread* thread) {
    Link& l = links_.emplace_back();
    l.conn = std::make_unique<ProbeConn>(false, thread);
    l.conn->SetRetryInterval(20);
    l.conn->SetIdleInterval(20);
    l.conn->ToggleStatusHandler(l.rec.get(), &Recorder::OnStatus);
    l.conn->ToggleDataHandler(l.rec.get(), &Recorder::OnData);
    return l;
  }
  QStringList ServerParams() const {
    return {QStringLiteral("127.0.0.1"), QString::number(server_.serverPort())};
  }
  static QStringList ClosedParams() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return {QStringLiteral("127.0.0.1"), QString::number(probe.serverPort())};
  }
  // Connects `l` to the test server and pairs it with the peer it got.
  void ConnectToServer(Link& l) {
    const size_t before = peers_.size();
    l.conn->SetParams(ServerParams());
    ASSERT_TRUE(l.conn->Connect());
    ASSERT_TRUE(WaitUntil([&] { return l.rec->Has(stConnected) && peers_.size() > before; }));
    l.peer = peers_.back();
    l.rec->states.clear();
  }
  static void PeerWrite(Link& l, const QByteArray& bytes) {
    l.peer->write(bytes);
    l.peer->flush();
  }
  static bool PeerClosed(const Link& l) {
    return l.peer->state() == QAbstractSocket::UnconnectedState;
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
  ASSERT_NE(thread_->Thread(), nullptr);
  EXPECT_TRUE(thread_->Thread()->isRunning());
  EXPECT_EQ(a.conn->WorkerThread(), thread_->Thread());
  EXPECT_EQ(b.conn->WorkerThread(), thread_->Thread());
  EXPECT_NE(own.conn->WorkerThread(), thread_->Thread());
  EXPECT_NE(own.conn->WorkerThread(), QThread::currentThread());
}

// Four connections on one thread run four different sequences at the same time; each reports
// exactly its own.
TEST_F(SharedThreadTest, ConnectionsKeepIndependentStateSequences) {
  Link& good = Add(thread_.get());
  Link& refused = Add(thread_.get());
  Link& invalid = Add(thread_.get());
  Link& idle = Add(thread_.get());
  good.conn->SetParams(ServerParams());
  refused.conn->SetParams(ClosedParams());
  refused.conn->SetMaxConnectAttempts(2);
  invalid.conn->SetParams({QStringLiteral("127.0.0.1"), QStringLiteral("0")});

  EXPECT_TRUE(good.conn->Connect());
  EXPECT_TRUE(refused.conn->Connect());
  EXPECT_FALSE(invalid.conn->Connect());
  idle.conn->Disconnect(stDisconnected);
  ASSERT_TRUE(WaitUntil([&] {
    return good.rec->Has(stConnected) && refused.rec->Has(stDisconnected) &&
           idle.rec->Has(stDisconnected) && !peers_.empty();
  }));
  Spin(100);

  EXPECT_EQ(good.rec->states, (States{stConnecting, stConnecting, stConnecting, stConnected}));
  EXPECT_EQ(refused.rec->states, (States{stConnecting, stConnecting, stConnecting, stConnecting,
                                         stConnecting, stConnecting, stUnableToConnect,
                                         stConnectTimeout, stNotConnected, stDisconnected}));
  EXPECT_EQ(invalid.rec->states, (States{stConnecting, stInvalidConnectionParams}));
  EXPECT_EQ(idle.rec->states,
            (States{stNotConnected, stDisconnecting, stNotConnected, stDisconnected}));
  EXPECT_TRUE(good.conn->IsConnected());
  EXPECT_FALSE(refused.conn->IsConnected());

  good.peer = peers_.back();
  PeerWrite(good, QByteArrayLiteral("mine"));
  ASSERT_TRUE(WaitUntil([&] { return good.rec->received == QByteArrayLiteral("mine"); }));
  EXPECT_EQ(good.rec->pids, std::vector<uint32_t>{1});
  for (const Link* other : {&refused, &invalid, &idle}) EXPECT_TRUE(other->rec->received.isEmpty());
}

// The receive time-out is kept per connection: a silent peer ends its own link only.
TEST_F(SharedThreadTest, ReceiveTimeoutEndsOnlyTheSilentLink) {
  Link& quiet = Add(thread_.get());
  Link& untimed = Add(thread_.get());
  quiet.conn->SetReceiveTimeout(300);
  untimed.conn->SetReceiveTimeout(300);
  untimed.conn->SetReceiveTimeoutEnabled(false);
  ConnectToServer(quiet);
  ConnectToServer(untimed);
  ASSERT_TRUE(WaitUntil([&] { return quiet.rec->Has(stDisconnected); }, 3000));
  EXPECT_EQ(quiet.rec->states, (States{stSocketError, stDisconnecting, stDisconnected}));
  Spin(400);
  EXPECT_TRUE(untimed.rec->states.empty());
  EXPECT_TRUE(untimed.conn->IsConnected());
  PeerWrite(untimed, QByteArrayLiteral("still here"));
  ASSERT_TRUE(WaitUntil([&] { return untimed.rec->received == QByteArrayLiteral("still here"); }));
}

TEST_F(SharedThreadTest, TerminatingOneLeavesTheOthersServing) {
  for (int i = 0; i < 3; ++i) ConnectToServer(Add(thread_.get()));
  ASSERT_FALSE(HasFatalFailure());
  Link& gone = links_[1];
  gone.conn->Terminate();
  EXPECT_FALSE(gone.conn->IsConnected());
  ASSERT_TRUE(WaitUntil([&] { return PeerClosed(gone); }));
  gone.conn->Send(QByteArrayLiteral("after the end"));

  // A connection added after the end of another one runs on the same thread as well.
  ConnectToServer(Add(thread_.get()));
  ASSERT_FALSE(HasFatalFailure());
  for (size_t i : {size_t(0), size_t(2), size_t(3)}) {
    Link& l = links_[i];
    const QByteArray down = "down " + QByteArray::number(qulonglong(i));
    const QByteArray up = "up " + QByteArray::number(qulonglong(i));
    PeerWrite(l, down);
    l.conn->Send(up);
    ASSERT_TRUE(WaitUntil([&] { return l.rec->received == down; })) << i;
    ASSERT_TRUE(WaitUntil([&] { return l.peer->bytesAvailable() >= up.size(); })) << i;
    EXPECT_EQ(l.peer->readAll(), up) << i;
    EXPECT_TRUE(l.rec->states.empty()) << i;
    EXPECT_TRUE(l.conn->IsConnected()) << i;
  }
  EXPECT_TRUE(gone.rec->received.isEmpty());
}

// Connections in every state end (by Terminate or by destruction) while the thread goes on; then
// the thread stops.
TEST_F(SharedThreadTest, EndingEveryConnectionThenTheThread) {
  Link& waiting = Add(thread_.get());
  waiting.conn->SetRetryInterval(1000);
  waiting.conn->SetParams(ClosedParams());
  waiting.conn->Connect();
  Link& connected = Add(thread_.get());
  ConnectToServer(connected);
  Link& dropping = Add(thread_.get());
  ConnectToServer(dropping);
  Link& fresh = Add(thread_.get());
  ASSERT_FALSE(HasFatalFailure());
  PeerWrite(connected, QByteArrayLiteral("unread"));
  dropping.conn->Disconnect(stDisconnected);
  Spin(50);

  waiting.conn->Terminate();
  connected.conn.reset();
  dropping.conn->Terminate();
  fresh.conn.reset();
  waiting.conn.reset();
  dropping.conn.reset();
  EXPECT_TRUE(WaitUntil([&] { return PeerClosed(connected); }));
  EXPECT_TRUE(thread_->Thread()->isRunning());

  thread_->Stop();
  EXPECT_EQ(thread_->Thread(), nullptr);
  thread_->Stop();
}

}  // namespace
}  // namespace qv
