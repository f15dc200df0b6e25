/*
 * Exercises the alarm engine's link alarm through its failure, busy and login calls: a failure
 * raises it, a login or a good sample clears it, and a busy report is published in its own Busy
 * state without raising anything. Each test builds a fresh engine and passes times made by
 * qvtest::At, so the monotonic milliseconds alone decide when time-on and time-off run out. With
 * the default link rule, whose times are zero, an event comes back from the same call. With
 * configured times, Advance and OnSample deliver the event later.
 */
#include <gtest/gtest.h>

#include "alarms/alarm_engine.h"
#include "tests/alarms/alarm_test_support.h"

namespace qv {
namespace {

using qvtest::At;

// With the default rule the first failure raises at once, and the event carries the site id given
// to the constructor and the time passed in. Only the first login after the raise emits a clear.
TEST(AlarmLinkTest, FailureRaisesAtOnceAndLoginClears) {
  TAlarmEngine engine(3);
  auto events = engine.OnLinkFailure(TLinkFailure::Refused, At(1000));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Kind, TAlarmKind::Link);
  EXPECT_EQ(events[0].State, TAlarmState::Raised);
  EXPECT_EQ(events[0].Detail, QStringLiteral("refused"));
  EXPECT_EQ(events[0].SiteId, 3);
  EXPECT_EQ(events[0].Time.MonoMs, 1000);
  // A second failure of another kind while the alarm is raised yields no event, and the alarm
  // stays raised.
  EXPECT_TRUE(engine.OnLinkFailure(TLinkFailure::Silent, At(2000)).empty());
  EXPECT_TRUE(engine.Status(TAlarmKind::Link).Raised);

  events = engine.OnLoggedIn(At(3000));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].State, TAlarmState::Cleared);
  EXPECT_EQ(events[0].Time.MonoMs, 3000);
  // A login with nothing raised produces no event.
  EXPECT_TRUE(engine.OnLoggedIn(At(4000)).empty());
}

TEST(AlarmLinkTest, EveryFailureIsNamedInTheRaisedEvent) {
  const std::pair<TLinkFailure, const char*> failures[] = {
      {TLinkFailure::NoAnswer, "no-answer"},         {TLinkFailure::Refused, "refused"},
      {TLinkFailure::Unreachable, "unreachable"},    {TLinkFailure::Silent, "silent"},
      {TLinkFailure::LoginRefused, "login-refused"}, {TLinkFailure::Lost, "lost"},
  };
  // A fresh engine for each failure lets every failure raise on its own. The detail is the
  // failure's lower-case, hyphenated name.
  for (const auto& [failure, name] : failures) {
    TAlarmEngine engine;
    const auto events = engine.OnLinkFailure(failure, At(0));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Detail, QLatin1String(name));
  }
}

TEST(AlarmLinkTest, BusyIsReportedAsBusyNeverAsLink) {
  TAlarmEngine engine;
  auto events = engine.OnBusy(At(100));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].State, TAlarmState::Busy);
  EXPECT_EQ(events[0].Kind, TAlarmKind::Link);
  EXPECT_TRUE(engine.Busy());
  EXPECT_FALSE(engine.Status(TAlarmKind::Link).Raised);
  // Busy reports 10 s apart, with Advance in between, stay silent for about 100 s: however long a
  // busy link lasts, it never turns into a raised link alarm.
  for (int64_t t = 200; t < 100000; t += 10000) {
    EXPECT_TRUE(engine.OnBusy(At(t)).empty());
    EXPECT_TRUE(engine.Advance(At(t + 5000)).empty());
  }
  // The login ends the busy state, but there is nothing raised to clear, so it emits no event.
  EXPECT_TRUE(engine.OnLoggedIn(At(100000)).empty());
  EXPECT_FALSE(engine.Busy());

  // Busy after a failure holds the raised alarm until the login.
  ASSERT_EQ(engine.OnLinkFailure(TLinkFailure::NoAnswer, At(200000)).size(), 1u);
  // A busy report after a raise is still published as Busy, but Raised stays true, so the next
  // login emits Cleared.
  events = engine.OnBusy(At(201000));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].State, TAlarmState::Busy);
  EXPECT_TRUE(engine.Status(TAlarmKind::Link).Raised);
  events = engine.OnLoggedIn(At(202000));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].State, TAlarmState::Cleared);
}

// Time on is 5000 ms and counts from the first failure at 0. The failure at 3000 does not restart
// the count, so the raise falls exactly at 5000, and 4999 is one ms short.
TEST(AlarmLinkTest, TimesCountFromTheChangeOfCondition) {
  TAlarmConfig config;
  config.Rule(TAlarmKind::Link).TimeOnMs = 5000;
  config.Rule(TAlarmKind::Link).TimeOffMs = 2000;
  TAlarmEngine engine(1, config);
  EXPECT_TRUE(engine.OnLinkFailure(TLinkFailure::Unreachable, At(0)).empty());
  EXPECT_TRUE(engine.OnLinkFailure(TLinkFailure::Refused, At(3000)).empty());
  EXPECT_TRUE(engine.Advance(At(4999)).empty());
  auto events = engine.Advance(At(5000));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Detail, QStringLiteral("unreachable"));  // the first failure of the run

  EXPECT_TRUE(engine.OnLoggedIn(At(6000)).empty());
  // Time off is 2000 ms and counts from the login at 6000, so the clear lands on the good sample
  // at 8000 and not on the one at 7999.
  EXPECT_TRUE(engine.OnSample(qvtest::GoodSample(7999)).empty());
  events = engine.OnSample(qvtest::GoodSample(8000));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].State, TAlarmState::Cleared);

  // A busy report breaks a run of failures: counting starts again at the next failure.
  EXPECT_TRUE(engine.OnLinkFailure(TLinkFailure::Lost, At(10000)).empty());
  // The busy report is published at once. The failure at 14000 starts a new run, so the raise
  // waits until 14000 + 5000 = 19000 instead of 10000 + 5000.
  EXPECT_EQ(engine.OnBusy(At(13000)).size(), 1u);
  EXPECT_TRUE(engine.OnLinkFailure(TLinkFailure::NoAnswer, At(14000)).empty());
  EXPECT_TRUE(engine.Advance(At(18999)).empty());
  EXPECT_EQ(engine.Advance(At(19000)).size(), 1u);
}

}  // namespace
}  // namespace qv
