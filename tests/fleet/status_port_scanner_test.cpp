/*
 * Runs TStatusPortScanner against StatusPeer servers on 127.0.0.1. The tests check the states it
 * reports, the result and response it stores for each node, and its rules on duplicates, editing,
 * stopping and its own destruction. The fixture shortens the cycle to 10 ms and the limit to 300
 * ms so that silent peers time out quickly, and it records the state of every StateReported
 * signal. RunScan starts a scan and waits for the idle report that ends it. A parameterised suite
 * maps each peer behaviour to the connection result the scanner must store.
 */
#include "fleet/status_port_scanner.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "link/conn_status.h"
#include "tests/fleet/status_peer.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::StatusPeer;

constexpr int kCycleMs = 10;
// SetTimings takes the cycle first and then the limit. RunScan allows twenty limits, 6 s, for a
// whole scan.
constexpr int kLimitMs = 300;
const QString kLocal = QStringLiteral("127.0.0.1");
const QByteArray kStatus = QByteArrayLiteral("Status");

class ScannerTest : public ::testing::Test {
 protected:
  ScannerTest() {
    scanner_.SetTimings(kCycleMs, kLimitMs);
    QObject::connect(&scanner_, &TStatusPortScanner::StateReported,
                     [this](int state, int) { states_.append(state); });
  }

  // Starts a scan and waits until the scanner has reported that it is idle again.
  void RunScan() {
    states_.clear();
    scanner_.Start();
    // More than one report is required, so an idle state only counts after the scan has reported
    // something before it.
    ASSERT_TRUE(qvtest::WaitUntil([this] { return states_.size() > 1 && states_.last() == ssIdle; },
                                  20 * kLimitMs));
  }

  QList<int> Results() const {
    QList<int> results;
    for (const TTCPNode& node : scanner_.Nodes()) results.append(node.Result);
    return results;
  }

  TStatusPortScanner scanner_;
  QList<int> states_;
};

TEST_F(ScannerTest, AnsweringDeviceRunsEveryStateOnce) {
  StatusPeer peer(StatusPeer::kAnswer, StatusPeer::Answer(0));
  ASSERT_TRUE(scanner_.AddNode(1, kLocal, kStatus, peer.port()));
  RunScan();
  // Per ScanStateName these are Discovery Start, Connect to Status Port, Wait Connection,
  // Connected, Wait Status Response, Process Next, Discovery End and then Idle, each reported
  // exactly once.
  EXPECT_EQ(states_, (QList<int>{1, 2, 3, 4, 5, 6, 7, 0}));
  const std::optional<TTCPNode> node = scanner_.GetNode(0);
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->Result, stConnected);
  EXPECT_EQ(node->Response, StatusPeer::Answer(0));
  EXPECT_TRUE(node->Stamp.isValid());
  EXPECT_EQ(peer.Received, kStatus);
  // Current still points at the last node processed after the scan ends.
  EXPECT_EQ(scanner_.Current(), 0);
}

// A case pairs a peer behaviour, or none for a refused port, and the request bytes with the result
// the node must hold afterwards.
struct OutcomeCase {
  const char* Name;
  std::optional<StatusPeer::Behaviour> Behaviour;  // none: a closed port
  QByteArray Request;
  int Result;
};

class ScannerOutcomeTest : public ScannerTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ScannerOutcomeTest, GivesOutcome) {
  const OutcomeCase& c = GetParam();
  std::unique_ptr<StatusPeer> peer;
  if (c.Behaviour) peer = std::make_unique<StatusPeer>(*c.Behaviour, StatusPeer::Answer(2));
  const quint16 port = peer ? peer->port() : qvtest::ClosedPort();
  ASSERT_TRUE(scanner_.AddNode(1, kLocal, c.Request, port));
  RunScan();
  EXPECT_EQ(scanner_.GetNode(0)->Result, c.Result);
  // The response is kept only for a connected result; every failure case leaves it empty.
  if (c.Result == stConnected)
    EXPECT_EQ(scanner_.GetNode(0)->Response, StatusPeer::Answer(2));
  else
    EXPECT_TRUE(scanner_.GetNode(0)->Response.isEmpty());
}

// The name generator uses each case's Name. With an empty request the peer never sees "Status" and
// never answers, and that case expects stDisconnected rather than a timeout.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerOutcomeTest,
    ::testing::Values(
        OutcomeCase{"Answer", StatusPeer::kAnswer, kStatus, stConnected},
        OutcomeCase{"AnswerThenClose", StatusPeer::kAnswerAndClose, kStatus, stConnected},
        OutcomeCase{"Silent", StatusPeer::kSilent, kStatus, stConnectTimeout},
        OutcomeCase{"CloseInsteadOfAnswer", StatusPeer::kClose, kStatus, stDisconnectedFromDevice},
        OutcomeCase{"EmptyRequest", StatusPeer::kAnswer, QByteArray(), stDisconnected},
        OutcomeCase{"RefusingPort", std::nullopt, kStatus, stUnableToConnect}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ScannerTest, RefusedAnswerBecomesDisconnected) {
  StatusPeer peer(StatusPeer::kAnswer, StatusPeer::Answer(3));
  scanner_.AddNode(1, kLocal, kStatus, peer.port());
  QList<QByteArray> seen;
  // The handler gets the node and an accept flag that starts false. Here the answer's first byte
  // is 3, which is above 1, so accept stays false and the node ends disconnected while still
  // holding the response.
  scanner_.OnResponse = [&](const TTCPNode& node, bool& accept) {
    EXPECT_FALSE(accept);
    seen.append(node.Response);
    accept = static_cast<uint8_t>(node.Response.at(0)) <= 1;
  };
  RunScan();
  EXPECT_EQ(seen, QList<QByteArray>{StatusPeer::Answer(3)});
  EXPECT_EQ(scanner_.GetNode(0)->Result, stDisconnected);
  EXPECT_EQ(scanner_.GetNode(0)->Response, StatusPeer::Answer(3));
}

// A refused port and a timeout do not end the scan, results keep the order the nodes were added
// in, and Current ends at index 2. The silent peer still got the request, so its connection
// succeeded and only the answer timed out.
TEST_F(ScannerTest, ScanGoesOnAfterFailuresAndKeepsEntryOrder) {
  StatusPeer silent(StatusPeer::kSilent);
  StatusPeer answering(StatusPeer::kAnswer, StatusPeer::Answer(1));
  scanner_.AddNode(1, kLocal, kStatus, qvtest::ClosedPort());
  scanner_.AddNode(2, kLocal, kStatus, silent.port());
  scanner_.AddNode(3, kLocal, kStatus, answering.port());
  RunScan();
  EXPECT_EQ(Results(), (QList<int>{stUnableToConnect, stConnectTimeout, stConnected}));
  EXPECT_EQ(scanner_.Current(), 2);
  EXPECT_EQ(silent.Received, kStatus);
}

// Port 0, a port number above 65535 and a host under the reserved .invalid domain each end as
// stUnableToConnect within RunScan's wait.
TEST_F(ScannerTest, UnusableAddressEndsWithinTheLimit) {
  scanner_.AddNode(1, kLocal, kStatus, 0);
  scanner_.AddNode(2, kLocal, kStatus, 70000);
  scanner_.AddNode(3, QStringLiteral("no-such-host.invalid"), kStatus, 7301);
  RunScan();
  EXPECT_EQ(Results(), (QList<int>{stUnableToConnect, stUnableToConnect, stUnableToConnect}));
}

// A node counts as a duplicate when it has the same id or the same host and port: id 1 on a new
// port and id 2 on the first port are both refused. Only two nodes remain, and the peer sees
// exactly one connection.
TEST_F(ScannerTest, DuplicatesAreNotScanned) {
  StatusPeer peer(StatusPeer::kAnswer, StatusPeer::Answer(0));
  EXPECT_TRUE(scanner_.AddNode(1, kLocal, kStatus, peer.port()));
  EXPECT_FALSE(scanner_.AddNode(1, kLocal, kStatus, peer.port() + 1));
  EXPECT_FALSE(scanner_.AddNode(2, kLocal, kStatus, peer.port()));
  EXPECT_TRUE(scanner_.AddNode(3, kLocal, kStatus, qvtest::ClosedPort()));
  EXPECT_EQ(scanner_.NodeCount(), 2);
  RunScan();
  EXPECT_EQ(peer.Connections, 1);
}

// AddNode is refused right after Start and while waiting for a response, and ClearNodes does
// nothing during the scan. Once idle, ClearNodes empties the list and GetNode(0) gives no value.
TEST_F(ScannerTest, NodesChangeOnlyWhileIdle) {
  StatusPeer peer(StatusPeer::kSilent);
  scanner_.AddNode(1, kLocal, kStatus, peer.port());
  scanner_.Start();
  EXPECT_FALSE(scanner_.AddNode(2, kLocal, kStatus, peer.port() + 1));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return scanner_.State() == ssWaitResponse; }));
  EXPECT_FALSE(scanner_.AddNode(2, kLocal, kStatus, peer.port() + 1));
  scanner_.ClearNodes();
  EXPECT_EQ(scanner_.NodeCount(), 1);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return scanner_.State() == ssIdle; }, 20 * kLimitMs));
  scanner_.ClearNodes();
  EXPECT_EQ(scanner_.NodeCount(), 0);
  EXPECT_FALSE(scanner_.GetNode(0).has_value());
}

// With StopAtFirst set, the first accepted answer ends the scan, the second node keeps result 0
// and its peer is never contacted.
TEST_F(ScannerTest, StopAtFirstEndsAtFirstAcceptedAnswer) {
  StatusPeer first(StatusPeer::kAnswer, StatusPeer::Answer(0));
  StatusPeer second(StatusPeer::kAnswer, StatusPeer::Answer(0));
  scanner_.AddNode(1, kLocal, kStatus, first.port());
  scanner_.AddNode(2, kLocal, kStatus, second.port());
  scanner_.StopAtFirst = true;
  RunScan();
  EXPECT_EQ(Results(), (QList<int>{stConnected, 0}));
  EXPECT_EQ(second.Connections, 0);
}

TEST_F(ScannerTest, EmptyListGoesBackToIdle) {
  QList<std::pair<int, int>> reports;
  // The handler receives the scanner itself together with the state and current index.
  scanner_.OnStateChange = [&](TStatusPortScanner& scanner, int state, int current) {
    EXPECT_EQ(&scanner, &scanner_);
    reports.append({state, current});
  };
  RunScan();
  // An empty list goes straight from Discovery Start to Idle, with current 0 both times.
  EXPECT_EQ(reports, (QList<std::pair<int, int>>{{1, 0}, {0, 0}}));
}

// Stop while the first node waits ends with Discovery End then Idle, and neither node gets a
// result, not even the interrupted one.
TEST_F(ScannerTest, StopCutsScanShort) {
  StatusPeer peer(StatusPeer::kSilent);
  scanner_.AddNode(1, kLocal, kStatus, peer.port());
  scanner_.AddNode(2, kLocal, kStatus, qvtest::ClosedPort());
  scanner_.Start();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return states_.contains(ssWaitResponse); }));
  scanner_.Stop();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return states_.last() == ssIdle; }));
  EXPECT_EQ(states_.mid(states_.size() - 2), (QList<int>{ssDiscoveryEnd, ssIdle}));
  EXPECT_EQ(Results(), (QList<int>{0, 0}));
}

TEST_F(ScannerTest, StopWhileIdleReportsEndAndIdle) {
  // Stop switches to ssDiscoveryEnd before returning, and the reports of that state and of Idle
  // arrive afterwards through the event loop.
  scanner_.Stop();
  EXPECT_EQ(scanner_.State(), ssDiscoveryEnd);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return states_.size() == 2; }));
  EXPECT_EQ(states_, (QList<int>{ssDiscoveryEnd, ssIdle}));
}

TEST_F(ScannerTest, ScanRunsAgainWithFreshResponses) {
  StatusPeer peer(StatusPeer::kAnswer, StatusPeer::Answer(0));
  scanner_.AddNode(1, kLocal, kStatus, peer.port());
  RunScan();
  // The second scan connects again rather than reusing the first connection.
  RunScan();
  EXPECT_EQ(peer.Connections, 2);
  EXPECT_EQ(scanner_.GetNode(0)->Response, StatusPeer::Answer(0));
}

// After the scanner is destroyed mid-wait, the peer must hold exactly the one request. The long
// wait lets its readyRead arrive, and the spin gives stray writes a chance to show.
TEST(ScannerLifetimeTest, DestroyedDuringScanClosesConnection) {
  StatusPeer peer(StatusPeer::kSilent);
  auto scanner = std::make_unique<TStatusPortScanner>();
  scanner->SetTimings(kCycleMs, kLimitMs);
  scanner->AddNode(1, kLocal, kStatus, peer.port());
  scanner->Start();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return scanner->State() == ssWaitResponse; }));
  scanner.reset();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return peer.Received.size() >= kStatus.size(); }, 20000));
  qvtest::Spin(3 * kCycleMs);  // nothing more may follow from a scanner that is gone
  EXPECT_EQ(peer.Received, kStatus);
}

// With no nodes the scan soon reports Idle, and the handler deletes the scanner from inside that
// report; the test passes once the destroyed signal has fired.
TEST(ScannerLifetimeTest, HandlerMayDestroyScanner) {
  auto* scanner = new TStatusPortScanner();
  scanner->SetTimings(kCycleMs, kLimitMs);
  bool destroyed = false;
  QObject::connect(scanner, &QObject::destroyed, [&] { destroyed = true; });
  scanner->OnStateChange = [&](TStatusPortScanner& s, int state, int) {
    if (state == ssIdle) delete &s;
  };
  scanner->Start();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return destroyed; }));
}

TEST(ScanStateNameTest, Names) {
  const char* names[] = {
      "Idle",      "Discovery Start",      "Connect to Status Port", "Wait Connection",
      "Connected", "Wait Status Response", "Process Next",           "Discovery End"};
  // Each state 0 to 7 has a name, and 8 and -1 give an empty string.
  for (int state = 0; state < 8; ++state) EXPECT_STREQ(ScanStateName(state), names[state]);
  EXPECT_STREQ(ScanStateName(8), "");
  EXPECT_STREQ(ScanStateName(-1), "");
}

}  // namespace
}  // namespace qv
