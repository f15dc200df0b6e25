/*
 * Tests the alarm engine by feeding it runs of samples through the support helpers FeedSamples, At
 * and ShortTimes. Each run covers a span of monotonic milliseconds and applies a change to every
 * sample, and the test checks the kind, state, time, value and threshold of each returned event.
 * The main fixture sets a station on site 7 with a full preset, so the stereo, RDS, PI and PS
 * rules are all armed. The defaults fixture uses TAlarmConfig's own rule times. A parameterised
 * suite raises and clears seven kinds; the other tests cover hysteresis, the overmodulation share,
 * invalid and unknown values, gaps between samples, learned and preset expectations, retuning,
 * acknowledgement and clamping.
 */
#include "alarms/alarm_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/alarms/alarm_test_support.h"

namespace qv {
namespace {

using qvtest::At;
using qvtest::FeedSamples;
using qvtest::ShortTimes;

// Used where a kind has no numeric value or threshold, as PI and PS do.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kSite = 7;
constexpr int32_t kFrequency = 104500;

// The support samples carry a PI and PS that match this preset (the good details below are "D3C2"
// and "RADIO1"), so only changed samples fault.
TStationExpectations FullPreset() {
  TStationExpectations preset;
  preset.Stereo = true;
  preset.Rds = true;
  preset.Pi = ParsePiPattern(u"D3??");
  preset.Ps = QStringLiteral("RADIO1");
  return preset;
}

// Streamed into assertion failures so that every unexpected event is listed with its monotonic
// time.
std::string Describe(const TAlarmEngine::TEvents& events) {
  std::string text;
  for (const TAlarmEvent& e : events) {
    text += AlarmKindName(e.Kind).toStdString() + " " + AlarmStateName(e.State).toStdString() +
            " at " + std::to_string(e.Time.MonoMs) + "; ";
  }
  return text;
}

// The wall time must be kWallAtZero plus the monotonic time, which checks that At gives both
// clocks the same offset.
void ExpectEvent(const TAlarmEvent& event, TAlarmKind kind, TAlarmState state, int64_t monoMs) {
  EXPECT_EQ(event.Kind, kind);
  EXPECT_EQ(event.State, state);
  EXPECT_EQ(event.Time.MonoMs, monoMs);
  EXPECT_EQ(event.Time.WallMs, qvtest::kWallAtZero + monoMs);
}

class AlarmEngineTest : public ::testing::Test {
 protected:
  // The events SetStation returns at time 0 are discarded; every test starts with no alarm raised.
  explicit AlarmEngineTest(const TAlarmConfig& config = ShortTimes()) : engine_(kSite, config) {
    engine_.SetStation(kFrequency, FullPreset(), {}, At(0));
  }

  TAlarmEngine engine_;
};

// A fault that raises Kind with FaultValue against RaiseThreshold and a good value that clears it
// against ClearThreshold. The details are the received PI or PS text.
struct KindCase {
  TAlarmKind Kind;
  qvtest::TSampleChange Fault;
  double FaultValue;
  double GoodValue;
  double RaiseThreshold;
  double ClearThreshold;
  const char* FaultDetail;
  const char* GoodDetail;
};

class AlarmKindTest : public AlarmEngineTest, public ::testing::WithParamInterface<KindCase> {};

// Good for 1 s, faulty for 2 s, good for 2 s: one raise after time on, one clear after time off.
TEST_P(AlarmKindTest, RaisesAndClearsAfterItsTimes) {
  // With the time-on and time-off values taken from ShortTimes, the raise must come at 1000 plus
  // the time on and the clear at 3000 plus the time off, and nothing else in between.
  const KindCase& c = GetParam();
  const TAlarmRule rule = ShortTimes().Rule(c.Kind);
  TAlarmEngine::TEvents events = FeedSamples(engine_, 0, 1000);
  const TAlarmEngine::TEvents fault = FeedSamples(engine_, 1000, 3000, c.Fault);
  const TAlarmEngine::TEvents good = FeedSamples(engine_, 3000, 5000);
  events.insert(events.end(), fault.begin(), fault.end());
  events.insert(events.end(), good.begin(), good.end());
  ASSERT_EQ(events.size(), 2u) << Describe(events);

  const TAlarmEvent& raised = events[0];
  ExpectEvent(raised, c.Kind, TAlarmState::Raised, 1000 + rule.TimeOnMs);
  EXPECT_EQ(raised.SiteId, kSite);
  EXPECT_EQ(raised.FrequencyKhz, kFrequency);
  EXPECT_EQ(raised.Detail, QLatin1String(c.FaultDetail));
  const TAlarmEvent& cleared = events[1];
  ExpectEvent(cleared, c.Kind, TAlarmState::Cleared, 3000 + rule.TimeOffMs);
  EXPECT_EQ(cleared.Detail, QLatin1String(c.GoodDetail));
  if (std::isnan(c.RaiseThreshold)) {
    EXPECT_TRUE(std::isnan(raised.Value) && std::isnan(raised.Threshold));
    EXPECT_TRUE(std::isnan(cleared.Value) && std::isnan(cleared.Threshold));
  } else {
    EXPECT_EQ(raised.Value, c.FaultValue);
    EXPECT_EQ(raised.Threshold, c.RaiseThreshold);
    EXPECT_EQ(cleared.Value, c.GoodValue);
    EXPECT_EQ(cleared.Threshold, c.ClearThreshold);
  }
  EXPECT_FALSE(engine_.Status(c.Kind).Raised);
  // Since records the time of the last change, here the clear.
  EXPECT_EQ(engine_.Status(c.Kind).Since.MonoMs, 3000 + rule.TimeOffMs);
}

// Carrier example: 20 dBµV is under 30 and raises with value 20 and threshold 30; 60 is at least
// 35 and clears with threshold 35. The PS case shows the detail with its padding trimmed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AlarmKindTest,
    ::testing::Values(
        KindCase{TAlarmKind::Carrier, [](TAlarmSample& s) { s.RfDbuv = 20; }, 20, 60, 30, 35, "",
                 ""},
        KindCase{TAlarmKind::Pilot, [](TAlarmSample& s) { s.PilotKhz = 3.5; }, 3.5, 7, 4, 5, "",
                 ""},
        KindCase{TAlarmKind::Rds, [](TAlarmSample& s) { s.RdsKhz = 0.5; }, 0.5, 3, 1, 1.5, "", ""},
        KindCase{TAlarmKind::Pi, [](TAlarmSample& s) { s.Pi = 0xC3C2; }, kNaN, kNaN, kNaN, kNaN,
                 "C3C2", "D3C2"},
        KindCase{TAlarmKind::Ps, [](TAlarmSample& s) { s.Ps = QStringLiteral(" OTHER  "); }, kNaN,
                 kNaN, kNaN, kNaN, "OTHER", "RADIO1"},
        KindCase{TAlarmKind::Silence,
                 [](TAlarmSample& s) {
                   // The silence value is -40, the louder channel, and it is still under -30.
                   s.LeftDb = -45;
                   s.RightDb = -40;
                 },
                 -40, -10, -30, -25, "", ""},
        KindCase{TAlarmKind::Multipath, [](TAlarmSample& s) { s.MultipathPercent = 40; }, 40, 5, 30,
                 20, "", ""}),
    [](const auto& info) { return AlarmKindName(info.param.Kind).toStdString(); });

// A missing RDS flag raises even though the default injection is good; with ShortTimes it raises
// 600 ms into the run.
TEST_F(AlarmEngineTest, RdsFlagMissingIsAFaultAtAnyInjection) {
  const auto events = FeedSamples(engine_, 0, 2000, [](TAlarmSample& s) { s.RdsPresent = false; });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Rds, TAlarmState::Raised, 600);
}

// Values between the two thresholds neither raise nor clear, and they break a running count.
TEST_F(AlarmEngineTest, BetweenThresholdsCountsForNeitherSide) {
  const auto setRf = [](double rf) { return [rf](TAlarmSample& s) { s.RfDbuv = rf; }; };
  EXPECT_TRUE(FeedSamples(engine_, 0, 200, setRf(20)).empty());  // 100 ms of 300 counted
  EXPECT_TRUE(FeedSamples(engine_, 200, 300, setRf(32)).empty());
  EXPECT_TRUE(FeedSamples(engine_, 300, 500, setRf(20)).empty());  // counting again from 300
  EXPECT_TRUE(
      FeedSamples(engine_, 500, 1000, setRf(30)).empty());  // at the threshold is not below it
  // 29.9 from 1000 ms onward is counted again from zero, reaching the 300 ms time on at 1300.
  auto events = FeedSamples(engine_, 1000, 1400, setRf(29.9));
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 1300);

  // 34.9 sits between the thresholds, so 3.6 s of it clear nothing; 35 clears 200 ms after 5000.
  EXPECT_TRUE(FeedSamples(engine_, 1400, 5000, setRf(34.9)).empty());
  events = FeedSamples(engine_, 5000, 5300, setRf(35));
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Cleared, 5200);
}

// Ten values a second; in the first 20 s one value a second exceeds 75 kHz (10 %).
TEST_F(AlarmEngineTest, OvermodulationFollowsTheShareOfTheLastMinute) {
  const auto everyTenth = [](TAlarmSample& s) {
    // Only the sample on each full second exceeds the limit, so one in ten samples does.
    if (s.Time.MonoMs % 1000 == 0) s.MpxKhz = 76;
  };
  auto events = FeedSamples(engine_, 0, 20000, everyTenth);
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  // At 400 ms five samples (0 to 400) are counted and one of them exceeds, a share of 20 % against
  // the 5 % raise threshold.
  ExpectEvent(events[0], TAlarmKind::Overmodulation, TAlarmState::Raised, 400);
  EXPECT_EQ(events[0].Threshold, 5.0);
  EXPECT_NEAR(events[0].Value, 100.0 / 5, 1e-9);  // 1 of the 5 values at 0..400 ms

  // From 40 s the share is below 5 % but not below 2 %. Seconds 0..19 leave the window from
  // second 60 on: at 67.9 s 12 of 600 values (2.0 %) exceed the limit, at 68.0 s 11 of 591.
  EXPECT_TRUE(FeedSamples(engine_, 20000, 68000).empty());
  events = FeedSamples(engine_, 68000, 70000);
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Overmodulation, TAlarmState::Cleared, 68000 + 300);
  // 11 of 594 is about 1.85 %, under the 2 % clear threshold.
  EXPECT_NEAR(events[0].Value, 100.0 * 11 / 594, 1e-9);  // 68.0 .. 68.3 s
  EXPECT_EQ(events[0].Threshold, 2.0);
}

class AlarmEngineDefaultsTest : public AlarmEngineTest {
 protected:
  AlarmEngineDefaultsTest() : AlarmEngineTest(TAlarmConfig()) {}
};

// Off the air every audio and RDS value is garbage, and the deviation noise exceeds 75 kHz; only
// the carrier is reported, and nothing of the noise is left when the transmitter is back.
TEST_F(AlarmEngineDefaultsTest, TransmitterOffTheAirRaisesOneAlarm) {
  // Twenty seconds of good samples first, so that every rule starts out clear.
  EXPECT_TRUE(FeedSamples(engine_, 0, 20000).empty());
  const auto offAir = [](TAlarmSample& s) {
    s.RfDbuv = 12;
    s.MpxKhz = 110;
    s.PilotKhz = 0;
    s.RdsKhz = 0;
    s.RdsPresent = false;
    s.Stereo = false;
    s.LeftDb = s.RightDb = -70;
    s.Pi = 0x0000;
    s.Ps = QStringLiteral("\x01\x02");
  };
  auto events = FeedSamples(engine_, 20000, 200000, offAir);
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  // Only the carrier raises, 10 s after the transmitter goes off, even though deviation, pilot,
  // RDS, silence, PI and PS are all bad.
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 30000);
  events = FeedSamples(engine_, 200000, 300000);
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  // The carrier clears 10 s after good samples return, and no other kind clears because none was
  // raised.
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Cleared, 210000);
}

// While measurements are not valid, the dependent rules neither count, nor break a count, nor
// change state; carrier and multipath go on.
TEST_F(AlarmEngineTest, InvalidMeasurementsHoldTheDependentRules) {
  const auto silent = [](TAlarmSample& s) { s.LeftDb = s.RightDb = -50; };
  EXPECT_TRUE(FeedSamples(engine_, 0, 1600, [&](TAlarmSample& s) {
                if (s.Time.MonoMs >= 1000) silent(s);  // 1000..1500: 500 of 900 ms counted
              }).empty());
  // RF at 10 makes the measurements invalid, so silence keeps its 500 ms count while the carrier
  // raises 300 ms after 1600.
  auto events = FeedSamples(engine_, 1600, 10000, [&](TAlarmSample& s) {
    silent(s);
    s.RfDbuv = 10;
  });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 1900);
  // Valid again at 10000: silence counts on from 500 ms (+100 ms per sample) and raises at 10300.
  events = FeedSamples(engine_, 10000, 10400, silent);
  ASSERT_EQ(events.size(), 2u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Cleared, 10200);
  ExpectEvent(events[1], TAlarmKind::Silence, TAlarmState::Raised, 10300);

  // Multipath above 50 % makes measurements invalid: silence stays raised on good audio.
  events = FeedSamples(engine_, 10400, 20000, [](TAlarmSample& s) { s.MultipathPercent = 60; });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Multipath, TAlarmState::Raised, 11400);
  EXPECT_TRUE(engine_.Status(TAlarmKind::Silence).Raised);
  events = FeedSamples(engine_, 20000, 21000);
  ASSERT_EQ(events.size(), 2u) << Describe(events);
  // Silence clears at 20800 once the measurements are valid again, and multipath clears 100 ms
  // later.
  ExpectEvent(events[0], TAlarmKind::Silence, TAlarmState::Cleared, 20800);
  ExpectEvent(events[1], TAlarmKind::Multipath, TAlarmState::Cleared, 20900);
}

TEST_F(AlarmEngineTest, UnknownAndImplausibleValuesNeitherRaiseNorClear) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each change makes the RF level or the multipath share unknown or implausible, so validity
  // cannot be judged.
  const qvtest::TSampleChange unknown[] = {
      [](TAlarmSample& s) { s.RfDbuv = kNaN; },
      [&](TAlarmSample& s) { s.RfDbuv = -inf; },
      [](TAlarmSample& s) { s.RfDbuv = -1000; },
      [](TAlarmSample& s) { s.MultipathPercent = kNaN; },  // validity unknown
      [](TAlarmSample& s) { s.MultipathPercent = 250; },
  };
  // A pilot fault and a silent left channel; each of these faults would raise on valid
  // measurements.
  const auto faulty = [](TAlarmSample& s) {
    s.PilotKhz = 1;
    s.LeftDb = -80;
    s.RightDb = kNaN;
  };
  int64_t t = 0;
  for (const auto& change : unknown) {
    EXPECT_TRUE(FeedSamples(engine_, t, t + 5000, [&](TAlarmSample& s) {
                  faulty(s);
                  change(s);
                }).empty());
    t += 5000;
  }
  // Raised alarms stay raised through unknown values.
  auto events = FeedSamples(engine_, t, t + 2000, [](TAlarmSample& s) {
    s.RfDbuv = 20;
    s.MultipathPercent = 45;
  });
  ASSERT_EQ(events.size(), 2u) << Describe(events);
  t += 2000;
  for (const auto& change : unknown) {
    EXPECT_TRUE(FeedSamples(engine_, t, t + 5000, [&](TAlarmSample& s) {
                  s.RfDbuv = 20;
                  s.MultipathPercent = 45;
                  change(s);
                }).empty());
    t += 5000;
  }
  EXPECT_TRUE(engine_.Status(TAlarmKind::Carrier).Raised);
  EXPECT_TRUE(engine_.Status(TAlarmKind::Multipath).Raised);
}

// The fleet watch visits the site for 3 s a minute. Only the visits count: 2.9 s each (the first
// sample of a visit adds nothing), so 10 s are reached 1.3 s into the fourth visit.
TEST_F(AlarmEngineDefaultsTest, TimeOnCountsObservedTimeOverShortVisits) {
  const auto lowRf = [](TAlarmSample& s) { s.RfDbuv = 20; };
  TAlarmEngine::TEvents events;
  // The loop stops at the first visit that produces an event.
  for (int64_t visit = 0; visit < 5 && events.empty(); ++visit) {
    events = FeedSamples(engine_, visit * 60000, visit * 60000 + 3000, lowRf);
  }
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 3 * 60000 + 1300);

  // A gap of at most 2 s counts in full.
  TAlarmEngine engine(kSite);
  // Samples every 2000 ms at 0 to 8000 count 8 s; the sample at 10000 adds 2 s more and reaches
  // the 10 s time on exactly.
  events = FeedSamples(engine, 0, 10000, lowRf, 2000);
  ASSERT_TRUE(events.empty());
  events = FeedSamples(engine, 10000, 10001, lowRf);
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 10000);
  // A gap a little longer counts as nothing.
  TAlarmEngine slow(kSite);
  // With every gap just over the limit, no time is counted, and a minute of low RF raises nothing.
  EXPECT_TRUE(FeedSamples(slow, 0, 60000, lowRf, kMaxSampleGapMs + 1).empty());
}

TEST_F(AlarmEngineTest, ExpectationsAreLearnedOnlyWhileValid) {
  TAlarmEngine engine(kSite, ShortTimes());
  // An empty preset with nothing learned means no stereo is expected.
  engine.SetStation(kFrequency, {}, {}, At(0));
  EXPECT_FALSE(engine.StereoExpected());
  // Pilot and RDS shown while RF is too low: nothing learned.
  EXPECT_EQ(FeedSamples(engine, 0, 2000, [](TAlarmSample& s) { s.RfDbuv = 25; }).size(), 1u);
  // Shown with too little injection to count: nothing learned either.
  EXPECT_EQ(FeedSamples(engine, 2000, 3000,
                        [](TAlarmSample& s) {
                          s.PilotKhz = 4.9;
                          s.RdsKhz = 1.4;
                        })
                .size(),
            1u);  // the carrier clears
  // Neither faulty run taught anything.
  EXPECT_EQ(engine.Learned(), TLearnedExpectations{});
  const auto mono = [](TAlarmSample& s) {
    s.Stereo = false;
    s.PilotKhz = 0;
    s.RdsPresent = false;
    s.RdsKhz = 0;
  };
  // Mono with no RDS raises nothing, because nothing is expected yet.
  EXPECT_TRUE(FeedSamples(engine, 3000, 10000, mono).empty());

  EXPECT_TRUE(FeedSamples(engine, 10000, 10100).empty());
  // One valid default sample is enough to learn both stereo and RDS.
  EXPECT_EQ(engine.Learned(), (TLearnedExpectations{true, true}));
  const auto events = FeedSamples(engine, 10100, 12000, mono);
  ASSERT_EQ(events.size(), 2u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Pilot, TAlarmState::Raised, 10600);
  // After learning, mono raises the pilot alarm at 10600 and the RDS alarm at 10700.
  ExpectEvent(events[1], TAlarmKind::Rds, TAlarmState::Raised, 10700);
}

TEST_F(AlarmEngineTest, PresetExpectationsOverrideLearnedOnes) {
  const auto mono = [](TAlarmSample& s) {
    s.Stereo = false;
    s.PilotKhz = 0;
  };
  struct Case {
    std::optional<bool> Preset;
    bool Learned;
    bool Raises;
  };
  // Each case gives the preset's stereo setting, the learned stereo flag and whether 2 s of mono
  // must raise: an explicit preset decides, and only an absent one lets the learned flag decide.
  const Case cases[] = {
      {std::nullopt, false, false},
      {std::nullopt, true, true},  // restored from the history
      {false, true, false},
      {true, false, true},
  };
  for (const Case& c : cases) {
    TAlarmEngine engine(kSite, ShortTimes());
    TStationExpectations preset;
    preset.Stereo = c.Preset;
    engine.SetStation(kFrequency, preset, {c.Learned, false}, At(0));
    EXPECT_EQ(FeedSamples(engine, 0, 2000, mono).size(), c.Raises ? 1u : 0u) << c.Learned;
  }
}

TEST_F(AlarmEngineTest, LearnedExpectationsRestoredLaterAddToWhatWasLearned) {
  TAlarmEngine engine(kSite, ShortTimes());
  engine.SetStation(kFrequency, {}, {}, At(0));
  // Default samples teach RDS; non-stereo samples teach no stereo.
  FeedSamples(engine, 0, 1000, [](TAlarmSample& s) { s.Stereo = false; });
  EXPECT_EQ(engine.Learned(), (TLearnedExpectations{false, true}));
  // Restoring adds the stereo flag to what was learned; the RDS flag it lacks is not lost.
  engine.RestoreLearned({true, false});
  EXPECT_EQ(engine.Learned(), (TLearnedExpectations{true, true}));
  const auto events = FeedSamples(engine, 1000, 2000, [](TAlarmSample& s) {
    s.Stereo = false;
    s.PilotKhz = 0;
  });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  // Stereo is now expected, so mono raises the pilot alarm 500 ms after 1000.
  ExpectEvent(events[0], TAlarmKind::Pilot, TAlarmState::Raised, 1500);
}

TEST_F(AlarmEngineTest, PiAndPsRulesNeedAnExpectation) {
  TAlarmEngine engine(kSite, ShortTimes());
  TStationExpectations preset;
  // A PS made only of spaces counts as no PS expectation, and no PI is set.
  preset.Ps = QStringLiteral("   ");
  engine.SetStation(kFrequency, preset, {}, At(0));
  EXPECT_TRUE(FeedSamples(engine, 0, 5000, [](TAlarmSample& s) {
                s.Pi = 0x1111;
                s.Ps = QStringLiteral("OTHER");
              }).empty());
  // With an expectation, an unknown PI or PS holds.
  EXPECT_TRUE(FeedSamples(engine_, 0, 5000, [](TAlarmSample& s) {
                s.Pi.reset();
                s.Ps.reset();
              }).empty());
}

TEST_F(AlarmEngineTest, DeviceRfThresholdReplacesTheConfiguredOne) {
  engine_.SetDeviceRfThreshold(40.0);
  EXPECT_EQ(engine_.CarrierRule().On, 40.0);
  // The clear threshold comes out 5 above the device's 40.
  EXPECT_EQ(engine_.CarrierRule().Off, 45.0);
  auto events = FeedSamples(engine_, 0, 1000, [](TAlarmSample& s) {
    s.RfDbuv = 39;
    s.LeftDb = s.RightDb = -60;  // held: below the device's threshold is not valid
  });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 300);
  EXPECT_EQ(events[0].Threshold, 40.0);
  EXPECT_TRUE(FeedSamples(engine_, 1000, 2000, [](TAlarmSample& s) { s.RfDbuv = 44.9; }).empty());
  events = FeedSamples(engine_, 2000, 3000, [](TAlarmSample& s) { s.RfDbuv = 45; });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  EXPECT_EQ(events[0].Threshold, 45.0);

  for (const std::optional<double> unusable :
       {std::optional<double>(), std::optional(kNaN), std::optional(131.0)}) {
    engine_.SetDeviceRfThreshold(unusable);
    EXPECT_EQ(engine_.CarrierRule(), ShortTimes().Rule(TAlarmKind::Carrier));
  }
}

TEST_F(AlarmEngineTest, RetuningClearsTheStationsAlarms) {
  auto events = FeedSamples(engine_, 0, 2000, [](TAlarmSample& s) {
    s.PilotKhz = 1;
    s.MultipathPercent = 40;
  });
  ASSERT_EQ(events.size(), 2u) << Describe(events);
  // The link alarm is raised too, but a retune must leave it alone.
  engine_.OnLinkFailure(TLinkFailure::Lost, At(2000));
  events = engine_.SetStation(9000, {}, {}, At(2500));
  ASSERT_EQ(events.size(), 2u) << Describe(events);
  for (const TAlarmEvent& event : events) {
    EXPECT_EQ(event.State, TAlarmState::Cleared);
    EXPECT_EQ(event.Detail, QStringLiteral("retuned"));
    // The cleared events carry the old frequency, the one their alarms belonged to.
    EXPECT_EQ(event.FrequencyKhz, kFrequency);
    EXPECT_EQ(event.Time.MonoMs, 2500);
  }
  EXPECT_EQ(events[0].Kind, TAlarmKind::Pilot);
  EXPECT_EQ(events[1].Kind, TAlarmKind::Multipath);
  EXPECT_TRUE(engine_.Status(TAlarmKind::Link).Raised);
  EXPECT_EQ(engine_.FrequencyKhz(), 9000);
  EXPECT_FALSE(engine_.StereoExpected());
}

TEST_F(AlarmEngineTest, AcknowledgeOnceWhileRaised) {
  // Acknowledging a kind that is not raised yields no event.
  EXPECT_FALSE(engine_.Acknowledge(TAlarmKind::Carrier, At(0)));
  FeedSamples(engine_, 0, 1000, [](TAlarmSample& s) { s.RfDbuv = 20; });
  const std::optional<TAlarmEvent> ack = engine_.Acknowledge(TAlarmKind::Carrier, At(1500));
  ASSERT_TRUE(ack);
  ExpectEvent(*ack, TAlarmKind::Carrier, TAlarmState::Acknowledged, 1500);
  EXPECT_EQ(ack->SiteId, kSite);
  EXPECT_EQ(ack->FrequencyKhz, kFrequency);
  EXPECT_TRUE(engine_.Status(TAlarmKind::Carrier).Acknowledged);
  // Since stays at the raise time, 300, not the acknowledgement time.
  EXPECT_EQ(engine_.Status(TAlarmKind::Carrier).Since.MonoMs, 300);
  EXPECT_FALSE(engine_.Acknowledge(TAlarmKind::Carrier, At(1600)));

  FeedSamples(engine_, 2000, 3000);  // cleared
  EXPECT_FALSE(engine_.Status(TAlarmKind::Carrier).Acknowledged);
  EXPECT_FALSE(engine_.Acknowledge(TAlarmKind::Carrier, At(3000)));
  // Raising again starts unacknowledged, so a new acknowledgement is accepted.
  FeedSamples(engine_, 3000, 4000, [](TAlarmSample& s) { s.RfDbuv = 20; });
  EXPECT_FALSE(engine_.Status(TAlarmKind::Carrier).Acknowledged);
  EXPECT_TRUE(engine_.Acknowledge(TAlarmKind::Carrier, At(4000)));
}

TEST_F(AlarmEngineTest, ConfigIsClampedAndTakesEffectAtOnce) {
  TAlarmConfig config = ShortTimes();
  config.Rule(TAlarmKind::Carrier) = {50, 40, -10, 100};
  engine_.SetConfig(config);
  // The 40 is raised to 50 and the -10 to 0, while the other values are kept.
  EXPECT_EQ(engine_.Config().Rule(TAlarmKind::Carrier), (TAlarmRule{50, 50, 0, 100}));
  const auto events = FeedSamples(engine_, 0, 100, [](TAlarmSample& s) { s.RfDbuv = 49; });
  ASSERT_EQ(events.size(), 1u) << Describe(events);
  // The clamped rule applies at once: 49 raises on the very first sample, at 0.
  ExpectEvent(events[0], TAlarmKind::Carrier, TAlarmState::Raised, 0);
}

}  // namespace
}  // namespace qv
