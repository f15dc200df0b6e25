// A site's supervisor: the alarm events, the lamps' states and what reached the history file.
#include "supervise/site_supervisor.h"

#include <gtest/gtest.h>

#include "history/history_reader.h"
#include "tests/supervise/supervised_session_fixture.h"

namespace qv {
namespace {

using SiteSupervisorTest = SupervisedSessionTest;

// The usual frame is stereo with RDS (flags 5) on a valid carrier.
TEST_F(SiteSupervisorTest, ACarrierLossRaisesOneAlarmAndClearsItAndTheHistoryKeepsBoth) {
  // Uses the supervised-session fixture to play one site's login, measurement frames and
  // connection states. It then checks the alarm events the supervisor emits, its raised and
  // acknowledged states, and what the history recorder stored. Each frame advances the fake clock
  // by 100 ms, so Frames(n, ...) lets n seconds pass, and the rules of the default TAlarmConfig
  // decide when an alarm changes.
  LogIn();
  Frames(5, [](msg::Measurement&) {});
  // For twelve seconds everything goes at once. Only Carrier is raised, with no separate pilot,
  // RDS or silence alarms.
  Frames(12, [](msg::Measurement& m) {
    m.Rf = 10;
    m.Pilot = 0;
    m.Rds = 0;
    m.Flags = 0;
    m.Left = m.Right = -60;
  });
  EXPECT_EQ(Seen(), (std::vector<KS>{{TAlarmKind::Carrier, TAlarmState::Raised}}));
  EXPECT_EQ(supervisor_->Raised(), std::vector<TAlarmKind>{TAlarmKind::Carrier});
  EXPECT_EQ(events_[0].SiteId, 7);
  EXPECT_EQ(events_[0].FrequencyKhz, 98100);
  // Value is the RF level of the frames that raised the alarm, which is 10 here.
  EXPECT_EQ(events_[0].Value, 10);

  // Eleven seconds of good frames must be long enough to pass the carrier's time off.
  Frames(11, [](msg::Measurement&) {});
  ASSERT_EQ(Seen(), (std::vector<KS>{{TAlarmKind::Carrier, TAlarmState::Raised},
                                     {TAlarmKind::Carrier, TAlarmState::Cleared}}));
  EXPECT_FALSE(supervisor_->AnyRaised());

  recorder_.reset();  // writes what it holds and joins its writer
  THistoryReader reader(HistoryPath());
  const auto stored = reader.Events(7);
  ASSERT_TRUE(stored.Ok()) << stored.Result.Message.toStdString();
  ASSERT_EQ(stored.Value.size(), 2u);
  EXPECT_EQ(stored.Value[0].Kind, "carrier");
  EXPECT_EQ(stored.Value[0].State, "raised");
  EXPECT_EQ(stored.Value[0].SiteName, "Hill");
  EXPECT_EQ(stored.Value[0].FrequencyKHz, 98100);
  EXPECT_EQ(stored.Value[1].State, "cleared");
  // Rows at 10 s resolution span the fixture's start to now. That span covers the 5 + 12 + 11 = 28
  // s of frames, so at least two rows exist.
  const auto rows =
      reader.Rows({7, 98100}, 7 /* rf */, THistoryResolution::hr10s, kStartMs, nowMs_ + 1);
  ASSERT_TRUE(rows.Ok());
  EXPECT_GE(rows.Value.size(), 2u);
  // The expectation learned from the good frames holds stereo and RDS, matching flags 5 of the
  // usual frame.
  const auto learned = reader.Expectation({7, 98100});
  ASSERT_TRUE(learned.Ok());
  ASSERT_TRUE(learned.Value.has_value());
  EXPECT_TRUE(learned.Value->Stereo);
  EXPECT_TRUE(learned.Value->Rds);
}

struct RefusalCase {
  const char* Name;
  uint8_t LoginResult;
  std::vector<KS> Want;
};

class SiteSupervisorRefusalTest : public SiteSupervisorTest,
                                  public ::testing::WithParamInterface<RefusalCase> {};

// Busy answers are reported once as busy and never as a link alarm, even when the link goes
// down next; other refusals raise link at once.
TEST_P(SiteSupervisorRefusalTest, BusyIsNotAFault) {
  // The login is refused with the case's result code, and then the link drops.
  State(stConnected);
  Message(msg::EncodeIdentity({"SN000001"}));
  Message(msg::EncodeLoginResult(GetParam().LoginResult));
  State(stDisconnectedFromDevice);
  EXPECT_EQ(Seen(), GetParam().Want);
  // Busy() is true for the busy refusals and false for the others.
  EXPECT_EQ(supervisor_->Engine().Busy(), GetParam().Want[0].second == TAlarmState::Busy);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SiteSupervisorRefusalTest,
    ::testing::Values(RefusalCase{"Gsm", 4, {{TAlarmKind::Link, TAlarmState::Busy}}},
                      RefusalCase{"Snmp", 5, {{TAlarmKind::Link, TAlarmState::Busy}}},
                      RefusalCase{"WrongPassword", 3, {{TAlarmKind::Link, TAlarmState::Raised}}},
                      RefusalCase{"BadSequence", 7, {{TAlarmKind::Link, TAlarmState::Raised}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SiteSupervisorTest, ALostLinkRaisesLinkUntilTheNextFrameAndAnAcknowledgementIsKept) {
  LogIn();
  Frames(1, [](msg::Measurement&) {});
  State(stDisconnectedFromDevice);
  ASSERT_EQ(Seen(), (std::vector<KS>{{TAlarmKind::Link, TAlarmState::Raised}}));
  EXPECT_EQ(events_[0].Detail, "lost");

  supervisor_->Acknowledge(TAlarmKind::Link);
  // A second acknowledgement of the same alarm emits nothing, and neither does acknowledging an
  // alarm that is not raised. That leaves two events so far.
  supervisor_->Acknowledge(TAlarmKind::Link);     // once only
  supervisor_->Acknowledge(TAlarmKind::Carrier);  // not raised: nothing
  EXPECT_TRUE(supervisor_->Status(TAlarmKind::Link).Acknowledged);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[1].State, TAlarmState::Acknowledged);

  // A new login followed by one frame clears Link.
  LogIn();
  Frames(1, [](msg::Measurement&) {});
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_EQ(events_[2].Kind, TAlarmKind::Link);
  EXPECT_EQ(events_[2].State, TAlarmState::Cleared);
  // RecentEvents holds all three events, newest last.
  ASSERT_EQ(supervisor_->RecentEvents().size(), 3u);
  EXPECT_EQ(supervisor_->RecentEvents().back().State, TAlarmState::Cleared);
}

TEST_F(SiteSupervisorTest, OurOwnDisconnectIsNoFault) {
  LogIn();
  Frames(1, [](msg::Measurement&) {});
  // Unlike stDisconnectedFromDevice, this state raises no alarm.
  State(stDisconnected);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace qv
