/*
 * Tests how a group's device is chosen from status answers. ChooseFromNodes picks the first
 * answering node in mode 0, otherwise the first in mode 1, otherwise kNoDeviceChosen.
 * ChooseGroupDevice scans the group's members on a TStatusPortScanner asynchronously and reports
 * progress text through a callback before passing the chosen id to another. StatusPeer supplies
 * local servers that answer in a given mode or stay silent, and the scanner timings are shortened
 * so scans finish quickly.
 */
#include "fleet/group_device_choice.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tests/fleet/status_peer.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::StatusPeer;

// Choose() waits up to 20 times kLimitMs for a result.
constexpr int kCycleMs = 10;
constexpr int kLimitMs = 300;

// Without a mode the node has no response, which counts as unanswered.
TTCPNode NodeWithMode(int32_t id, std::optional<uint8_t> mode) {
  TTCPNode node;
  node.Id = id;
  if (mode) node.Response = StatusPeer::Answer(*mode);
  return node;
}

struct ChoiceCase {
  const char* Name;
  std::vector<std::optional<uint8_t>> Modes;  // none: no answer
  int32_t Chosen;                             // ids are 1, 2, 3...
};

class ChooseFromNodesTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseFromNodesTest, Chooses) {
  TTCPNodes nodes;
  for (size_t i = 0; i < GetParam().Modes.size(); ++i)
    nodes.push_back(NodeWithMode(static_cast<int32_t>(i + 1), GetParam().Modes[i]));
  EXPECT_EQ(ChooseFromNodes(nodes), GetParam().Chosen);
}

// {1,0,0} picks id 2, the first idle node, over the earlier mode-1 node. {1,2} falls back to id 1
// in mode 1, no node in mode 0 or 1 gives no choice, and {none,1,0} skips the silent node and
// still prefers idle id 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFromNodesTest,
    ::testing::Values(ChoiceCase{"Modes100", {1, 0, 0}, 2}, ChoiceCase{"Modes12", {1, 2}, 1},
                      ChoiceCase{"Modes235", {2, 3, 5}, kNoDeviceChosen},
                      ChoiceCase{"Empty", {}, kNoDeviceChosen},
                      ChoiceCase{"UnansweredSkipped", {std::nullopt, 1, 0}, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

// Only modes 0 and 1 are accepted, and an empty response is refused.
TEST(AcceptStatusResponseTest, ModeZeroOrOneOnly) {
  for (uint8_t mode = 0; mode < 6; ++mode)
    EXPECT_EQ(AcceptStatusResponse(NodeWithMode(1, mode)), mode <= 1) << int(mode);
  EXPECT_FALSE(AcceptStatusResponse(NodeWithMode(1, std::nullopt)));
  TTCPNode oneByte;
  oneByte.Response = QByteArray(1, '\0');
  // A response of a single zero byte is enough to be accepted.
  EXPECT_TRUE(AcceptStatusResponse(oneByte));
}

// Each part is translated separately and the parts are joined with ": ", so the translator changes
// both.
TEST(StatusCheckTextTest, JoinsTranslatedParts) {
  EXPECT_EQ(StatusCheckText(ssWaitConnection), QStringLiteral("Status Check: Wait Connection"));
  const auto upper = [](const char* text) { return QString::fromLatin1(text).toUpper(); };
  EXPECT_EQ(StatusCheckText(ssIdle, upper), QStringLiteral("STATUS CHECK: IDLE"));
}

class ChooseGroupDeviceTest : public ::testing::Test {
 protected:
  // Timings are set before any scan starts.
  ChooseGroupDeviceTest() { scanner_.SetTimings(kCycleMs, kLimitMs); }

  void AddMember(int32_t id, quint16 statusPort) {
    auto device = std::make_unique<TDevice>();
    device->Id = id;
    device->Address = QStringLiteral("127.0.0.1");
    device->StatusPort = statusPort;
    group_.Append(std::move(device));
  }

  // Adds one member per mode, each answering in that mode.
  void AddAnsweringMembers(const std::vector<uint8_t>& modes) {
    for (uint8_t mode : modes) {
      peers_.push_back(std::make_unique<StatusPeer>(StatusPeer::kAnswer, StatusPeer::Answer(mode)));
      // Member ids are 10, 20, 30 and so on in the order of modes, so {1,0,0} chooses 20.
      AddMember(static_cast<int32_t>(peers_.size()) * 10, peers_.back()->port());
    }
  }

  // The callback set is progress, then result, then a third left empty. Returns nullopt if the
  // result never arrives within the wait.
  std::optional<int32_t> Choose() {
    std::optional<int32_t> chosen;
    ChooseGroupDevice(scanner_, group_,
                      {[this](const QString& text) { progress_.append(text); },
                       [&chosen](int32_t id) { chosen = id; },
                       {}});
    qvtest::WaitUntil([&] { return chosen.has_value(); }, 20 * kLimitMs);
    return chosen;
  }

  TStatusPortScanner scanner_;
  TGroupDevice group_;
  std::vector<std::unique_ptr<StatusPeer>> peers_;
  QStringList progress_;
};

TEST_F(ChooseGroupDeviceTest, PrefersIdleDevice) {
  AddAnsweringMembers({1, 0, 0});
  EXPECT_EQ(Choose(), 20);
  EXPECT_EQ(progress_.first(), QStringLiteral("Status Check: Discovery Start"));
  EXPECT_TRUE(progress_.contains(QStringLiteral("Status Check: Wait Status Response")));
  EXPECT_EQ(progress_.last(), QStringLiteral("Status Check: Idle"));
  // Each member receives exactly one "Status" request.
  for (const auto& peer : peers_) EXPECT_EQ(peer->Received, QByteArrayLiteral("Status"));
  // The choice clears both scanner handlers when it ends, so later scans carry none of its
  // callbacks.
  EXPECT_FALSE(scanner_.OnResponse);
  EXPECT_FALSE(scanner_.OnStateChange);
}

TEST_F(ChooseGroupDeviceTest, TakesLoggerModeWhenNoneIsIdle) {
  AddAnsweringMembers({1, 2});
  EXPECT_EQ(Choose(), 10);
}

TEST_F(ChooseGroupDeviceTest, BusyDevicesGiveNoChoice) {
  AddAnsweringMembers({2, 3, 5});
  EXPECT_EQ(Choose(), kNoDeviceChosen);
}

TEST_F(ChooseGroupDeviceTest, EmptyGroupGivesNoChoice) {
  EXPECT_EQ(Choose(), kNoDeviceChosen);
  // An empty group reports only the start and idle texts before giving no choice.
  EXPECT_EQ(progress_, (QStringList{"Status Check: Discovery Start", "Status Check: Idle"}));
}

TEST_F(ChooseGroupDeviceTest, UnreachableMembersAreSkipped) {
  // A member on a closed port never answers and is skipped.
  AddMember(1, qvtest::ClosedPort());
  AddAnsweringMembers({0});
  EXPECT_EQ(Choose(), 10);
}

TEST_F(ChooseGroupDeviceTest, StopsARunningScanFirst) {
  StatusPeer silent(StatusPeer::kSilent);
  scanner_.AddNode(99, QStringLiteral("127.0.0.1"), "Status", silent.port());
  scanner_.Start();
  // Waits until the earlier scan is actually waiting for a response, so the choice has to
  // interrupt it.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return scanner_.State() == ssWaitResponse; }));
  AddAnsweringMembers({0});
  EXPECT_EQ(Choose(), 10);
  // The scanner then holds only the group's member, so node 99 was removed and not kept.
  ASSERT_EQ(scanner_.NodeCount(), 1);
  EXPECT_EQ(scanner_.GetNode(0)->Id, 10);
}

TEST_F(ChooseGroupDeviceTest, NewChoiceCancelsPendingOne) {
  AddAnsweringMembers({0});
  int firstCalls = 0;
  // The result callback of this first choice must never run, because the next call replaces it.
  ChooseGroupDevice(scanner_, group_, {{}, [&](int32_t) { ++firstCalls; }, {}});
  EXPECT_EQ(Choose(), 10);
  // Extra cycles give a cancelled result time to arrive, if one were still pending.
  qvtest::Spin(5 * kCycleMs);
  EXPECT_EQ(firstCalls, 0);
}

TEST_F(ChooseGroupDeviceTest, GroupMayGoAwayDuringTheChoice) {
  AddAnsweringMembers({0});
  auto group = std::make_unique<TGroupDevice>();
  group->Append(group_.GetItem(0)->Clone());
  std::optional<int32_t> chosen;
  ChooseGroupDevice(scanner_, *group, {{}, [&](int32_t id) { chosen = id; }, {}});
  // The group is destroyed right after the call, yet the choice still completes with id 10.
  group.reset();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return chosen.has_value(); }, 20 * kLimitMs));
  EXPECT_EQ(chosen, 10);
}

TEST(ChooseGroupDeviceLifetimeTest, ScannerDestroyedBeforeTheEnd) {
  StatusPeer silent(StatusPeer::kSilent);
  TGroupDevice group;
  auto device = std::make_unique<TDevice>();
  device->Id = 1;
  device->Address = QStringLiteral("127.0.0.1");
  device->StatusPort = silent.port();
  group.Append(std::move(device));
  auto scanner = std::make_unique<TStatusPortScanner>();
  scanner->SetTimings(kCycleMs, kLimitMs);
  bool called = false;
  ChooseGroupDevice(*scanner, group, {{}, [&](int32_t) { called = true; }, {}});
  // Waits until the silent peer has been connected to, so the scanner is destroyed mid-scan.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return silent.Connections == 1; }));
  scanner.reset();
  qvtest::Spin(5 * kCycleMs);
  // Once the scanner is gone, the result callback must never be called.
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace qv
