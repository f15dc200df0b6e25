#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QThread>
#include <vector>

#include "audio/serv_tcp.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::FreePort;
using qvtest::Player;
using qvtest::WaitUntil;

// Counts handler calls, checks they run on the test (owner) thread, and echoes client data.
class Recorder {
 public:
  void OnConnect(TServ*, TServerConnection* r) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    ++Connects;
    // Registering the data handler here is what makes the server echo; the echo checks in the
    // tests below rely on it.
    r->Link()->ToggleDataHandler(this, &Recorder::OnData);
  }
  void OnDisconnect(TServ*, TServerConnection* r) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    EXPECT_TRUE(r != nullptr);
    ++Disconnects;
  }
  // Only the first size bytes of data are echoed.
  void OnData(TConn* conn, const QByteArray& data, int size, TDateTime, uint32_t) {
    conn->Send(data.left(size));
  }
  int Connects = 0;
  int Disconnects = 0;
};

class ServTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetBindAddress(QStringLiteral("127.0.0.1"));
    // Registered once here; the handler re-registration test counts on this first registration.
    server_.AddConnectHandler(&rec_, &Recorder::OnConnect);
    server_.AddDisconnectHandler(&rec_, &Recorder::OnDisconnect);
  }
  Recorder rec_;
  TServTCPfun server_;
};

TEST_F(ServTest, PortZeroLeavesTheServerInactive) {
  // No port was ever set, so activation must fail with NoPort and leave the failure in LastStatus.
  const TServStatus status = server_.SetActive(true);
  EXPECT_EQ(status.Error, TServError::NoPort);
  EXPECT_FALSE(server_.Active());
  EXPECT_EQ(server_.LastStatus().Error, TServError::NoPort);
}

TEST_F(ServTest, ClientIsReportedOnceWhenItLeaves) {
  const quint16 port = FreePort();
  server_.SetPort(port);
  ASSERT_TRUE(server_.SetActive(true).Ok());
  Player p;
  ASSERT_TRUE(p.Connect(port));
  ASSERT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 1; }));
  EXPECT_EQ(rec_.Connects, 1);
  // Data reaches the handler the connect handler registered.
  p.Send("ping");
  ASSERT_TRUE(WaitUntil([&] { return p.Received() == "ping"; }));
  // Abort resets the connection; the 300 ms spin afterwards checks that the disconnect is not
  // reported a second time.
  p.Abort();
  ASSERT_TRUE(WaitUntil([&] { return rec_.Disconnects == 1; }));
  EXPECT_EQ(server_.ConnectionCount(), 0);
  qvtest::Spin(300);
  EXPECT_EQ(rec_.Disconnects, 1);
  // Connection(0) is null once the list is empty.
  EXPECT_EQ(server_.Connection(0), nullptr);
}

TEST_F(ServTest, StoppingEndsEveryClientAndBacklogWaitsForTheNextStart) {
  const quint16 port = FreePort();
  server_.SetPort(port);
  ASSERT_TRUE(server_.SetActive(true).Ok());
  Player players[3];
  for (Player& p : players) ASSERT_TRUE(p.Connect(port));
  ASSERT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 3; }));
  // Indexes run from 0, so with three clients index 2 is the last one and 3 is past the end.
  EXPECT_EQ(server_.Connection(3), nullptr);
  EXPECT_NE(server_.Connection(2), nullptr);
  // Stopping reports all three disconnects before returning; the count is checked without waiting.
  EXPECT_TRUE(server_.SetActive(false).Ok());
  EXPECT_EQ(rec_.Disconnects, 3);
  EXPECT_EQ(server_.ConnectionCount(), 0);
  for (Player& p : players) EXPECT_TRUE(WaitUntil([&] { return p.Closed(); }));

  // A client connecting while inactive waits in the backlog.
  Player late;
  // Connecting succeeds while the server is inactive; the server accepts it only after the next
  // start.
  ASSERT_TRUE(late.Connect(port));
  qvtest::Spin(300);
  EXPECT_EQ(server_.ConnectionCount(), 0);
  ASSERT_TRUE(server_.SetActive(true).Ok());
  ASSERT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 1; }));
  late.Send("x");
  EXPECT_TRUE(WaitUntil([&] { return late.Received() == "x"; }));
}

TEST_F(ServTest, PortChangesOnlyWhileInactiveAndNeverRebinds) {
  const quint16 port = FreePort();
  server_.SetPort(port);
  ASSERT_TRUE(server_.SetActive(true).Ok());
  // A port change while active is ignored.
  server_.SetPort(port + 1);
  EXPECT_EQ(server_.Port(), port);
  server_.SetActive(false);
  server_.SetPort(FreePort());
  // After a stop, starting on a different port is refused with AlreadyBound and the server stays
  // inactive.
  const TServStatus status = server_.SetActive(true);
  EXPECT_EQ(status.Error, TServError::AlreadyBound);
  EXPECT_FALSE(server_.Active());
}

TEST_F(ServTest, PortTakenIsReportedAndLeavesTheServerInactive) {
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
  server_.SetPort(other.serverPort());
  const TServStatus status = server_.SetActive(true);
  EXPECT_EQ(status.Error, TServError::BindFailed);
  // The status carries the system errno and a non-empty text as well as the error kind.
  EXPECT_EQ(status.SystemError, EADDRINUSE);
  EXPECT_FALSE(status.Text().isEmpty());
  EXPECT_FALSE(server_.Active());
}

TEST_F(ServTest, HandlerRegisteredTwiceIsGoneAndThirdTimeBack) {
  // SetUp registered it once.
  server_.AddConnectHandler(&rec_, &Recorder::OnConnect);
  // The second registration removes the handler, leaving no active handler; the third restores it,
  // while the slot list keeps two entries.
  EXPECT_EQ(server_.ConnectHandlers().ActiveCount(), 0u);
  server_.AddConnectHandler(&rec_, &Recorder::OnConnect);
  EXPECT_EQ(server_.ConnectHandlers().ActiveCount(), 1u);
  EXPECT_EQ(server_.ConnectHandlers().SlotCount(), 2u);
}

TEST_F(ServTest, AcceptSurvivesRunningOutOfDescriptors) {
  const quint16 port = FreePort();
  server_.SetPort(port);
  ASSERT_TRUE(server_.SetActive(true).Ok());
  Player first;
  ASSERT_TRUE(first.Connect(port));
  ASSERT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 1; }));
  // The first client's connection must be fully up (its thread and event loop need descriptors
  // too) before the table is filled.
  first.Send("up");
  ASSERT_TRUE(WaitUntil([&] { return first.Received() == "up"; }));

  // Fill the descriptor table, then let a client arrive: accepting it fails for a while.
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  std::vector<int> fillers;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlimit saved = limit;
  // The soft limit is capped at 512 so the dup(0) loop fills the table quickly; the saved limit is
  // restored further down.
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 512);
  setrlimit(RLIMIT_NOFILE, &limit);
  // Duplicates stdin until dup fails because no descriptor is left.
  for (int fd; (fd = dup(0)) >= 0;) fillers.push_back(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel completes the handshake from the backlog; accepting is what fails.
  const int connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // AcceptFailures counts accepts that failed; at least one must occur while the table is full.
  const bool failed = WaitUntil([&] { return server_.AcceptFailures() > 0; });
  // Descriptors are freed and the limit restored before any assertion, so a failed check cannot
  // leave the process without descriptors.
  for (int fd : fillers) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_EQ(connected, 0);
  EXPECT_TRUE(failed);

  // With descriptors free again, the waiting client must be accepted as the second connection.
  ASSERT_TRUE(WaitUntil([&] { return server_.ConnectionCount() == 2; }));
  ASSERT_EQ(::send(client, "again", 5, 0), 5);
  QByteArray echoed;
  EXPECT_TRUE(WaitUntil([&] {
    char buffer[16];
    // MSG_DONTWAIT keeps the read from blocking inside the polling loop; partial reads accumulate
    // in echoed.
    const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) echoed.append(buffer, n);
    return echoed == "again";
  }));
  close(client);
}

}  // namespace
}  // namespace qv
