/*
 * Checks the pure pieces the alarm engine relies on, each called directly without an engine, so
 * every edge case (an exact threshold, a NaN, an over-long gap) is pinned to a number. A
 * TAlarmRule holds a raise threshold, a clear threshold and two times in milliseconds, as the
 * default table and the clamp cases show. Clamping turns any config into a usable one. The verdict
 * functions then turn a plausible sample into Fault, Between, Good or Hold. The observed clock and
 * the overmodulation window turn sample times into counted durations and a share over one minute.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "alarms/alarm_config.h"
#include "alarms/alarm_event.h"
#include "alarms/alarm_kind.h"
#include "alarms/alarm_verdicts.h"
#include "alarms/link_failure.h"
#include "alarms/observed_clock.h"
#include "alarms/overmodulation_window.h"
#include "alarms/pi_pattern.h"

namespace qv {
namespace {

// NaN stands for a value that was not measured: verdicts answer Hold on it, and clamping replaces
// it with the kind's default.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The array must follow the order of kAllAlarmKinds, because index i is checked against the name,
// the parsed kind and AlarmKindIndex.
TEST(AlarmNamesTest, NamesAreStableAndReadBack) {
  const char* const kinds[] = {"carrier", "overmodulation", "pilot",     "rds", "pi",
                               "ps",      "silence",        "multipath", "link"};
  ASSERT_EQ(std::size(kinds), kAllAlarmKinds.size());
  for (size_t i = 0; i < kAllAlarmKinds.size(); ++i) {
    EXPECT_EQ(AlarmKindName(kAllAlarmKinds[i]), QLatin1String(kinds[i]));
    EXPECT_EQ(AlarmKindFromName(QString::fromLatin1(kinds[i])), kAllAlarmKinds[i]);
    EXPECT_EQ(AlarmKindIndex(kAllAlarmKinds[i]), static_cast<int>(i));
  }
  EXPECT_EQ(AlarmStateName(TAlarmState::Raised), "raised");
  EXPECT_EQ(AlarmStateName(TAlarmState::Cleared), "cleared");
  EXPECT_EQ(AlarmStateName(TAlarmState::Acknowledged), "acknowledged");
  EXPECT_EQ(AlarmStateName(TAlarmState::Busy), "busy");
  EXPECT_EQ(AlarmStateFromName(u"acknowledged"), TAlarmState::Acknowledged);
  EXPECT_EQ(LinkFailureName(TLinkFailure::LoginRefused), "login-refused");
  EXPECT_EQ(LinkFailureFromName(u"no-answer"), TLinkFailure::NoAnswer);
  // Parsing is exact for all three parsers. Empty text, another case, a trailing blank or newline,
  // and near-miss spellings all give no value.
  for (const char* other : {"", "Carrier", "carrier ", "busy?", "link\n", "lost-"}) {
    EXPECT_FALSE(AlarmKindFromName(QString::fromLatin1(other))) << other;
    EXPECT_FALSE(AlarmStateFromName(QString::fromLatin1(other))) << other;
    EXPECT_FALSE(LinkFailureFromName(QString::fromLatin1(other))) << other;
  }
}

TEST(PiPatternTest, ParsesFourDigitsWithWildcards) {
  struct Case {
    const char* Text;
    bool Valid;
    uint16_t Value;
    uint16_t Mask;
    const char* Canonical;
  };
  // Value holds the hex digits with each '?' read as 0, and Mask has F in each fixed digit and 0
  // in each wildcard. For example "?3?2" gives value 0x0302 and mask 0x0F0F. Lower-case input is
  // accepted and printed back in upper case.
  const Case cases[] = {
      {"D3C2", true, 0xD3C2, 0xFFFF, "D3C2"},
      {"d3c2", true, 0xD3C2, 0xFFFF, "D3C2"},
      {"D3??", true, 0xD300, 0xFF00, "D3??"},
      {"?3?2", true, 0x0302, 0x0F0F, "?3?2"},
      {"????", true, 0x0000, 0x0000, "????"},
      {"0000", true, 0x0000, 0xFFFF, "0000"},
      {"D3C", false, 0, 0, ""},
      {"D3C2A", false, 0, 0, ""},
      {"", false, 0, 0, ""},
      {"G3C2", false, 0, 0, ""},
      {"D3 2", false, 0, 0, ""},
      {"*3C2", false, 0, 0, ""},
      {"0x12", false, 0, 0, ""},
      {"\xEF\xBC\x91"
       "234",
       false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<TPiPattern> pattern = ParsePiPattern(QString::fromUtf8(c.Text));
    // Invalid text must give no pattern at all; value, mask and canonical text are only checked
    // for valid patterns.
    ASSERT_EQ(pattern.has_value(), c.Valid) << c.Text;
    if (!c.Valid) continue;
    EXPECT_EQ(pattern->Value, c.Value) << c.Text;
    EXPECT_EQ(pattern->Mask, c.Mask) << c.Text;
    EXPECT_EQ(pattern->Text(), QLatin1String(c.Canonical));
  }
}

TEST(PiPatternTest, WildcardMatchesAnyDigitAndNothingElse) {
  const TPiPattern pattern = *ParsePiPattern(u"D3?2");
  for (uint16_t digit = 0; digit < 16; ++digit) {
    // Shift binds before |, so only the wildcard nibble runs through 0..F while the fixed digits
    // stay put.
    EXPECT_TRUE(pattern.Matches(static_cast<uint16_t>(0xD302 | digit << 4)));
  }
  // Changing any one fixed digit, whether low or high, breaks the match.
  EXPECT_FALSE(pattern.Matches(0xD3C3));
  EXPECT_FALSE(pattern.Matches(0xC3C2));
  EXPECT_FALSE(pattern.Matches(0xD4C2));
  EXPECT_TRUE(ParsePiPattern(u"????")->Matches(0x1234));
}

TEST(AlarmConfigTest, DefaultsAreTheDocumentedOnes) {
  const TAlarmConfig config;
  // Rows follow kAllAlarmKinds. The link row is all zero, so a link alarm raises and clears
  // without delay.
  const TAlarmRule expected[] = {
      {30, 35, 10000, 10000},  {5, 2, 10000, 30000},   {4, 5, 10000, 10000},
      {1, 1.5, 10000, 10000},  {0, 0, 10000, 10000},   {0, 0, 30000, 10000},
      {-30, -25, 30000, 5000}, {30, 20, 60000, 30000}, {0, 0, 0, 0},
  };
  for (size_t i = 0; i < kAllAlarmKinds.size(); ++i) {
    EXPECT_EQ(config.Rule(kAllAlarmKinds[i]), expected[i]) << i;
  }
  EXPECT_TRUE(config.Notifications);
  // The defaults already lie inside the clamp limits, because clamping them changes nothing.
  EXPECT_EQ(ClampAlarmConfig(config), config);
}

TEST(AlarmConfigTest, ClampMakesEveryValueUsable) {
  struct Case {
    TAlarmKind Kind;
    TAlarmRule In;
    TAlarmRule Out;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // NaN becomes the kind's default. Thresholds are held to a range per kind (carrier at most 130,
  // overmodulation 0..100, silence raise at least -100, a clear of at most 20 for silence and
  // pilot). Negative times become 0 and long ones become kMaxAlarmTimeMs. A clear threshold on the
  // wrong side of the raise threshold is moved onto it. PI and link thresholds become 0.
  const Case cases[] = {
      {TAlarmKind::Carrier, {kNaN, kNaN, 1, 2}, {30, 35, 1, 2}},
      {TAlarmKind::Carrier, {500, -inf, -5, 99999999}, {130, 130, 0, kMaxAlarmTimeMs}},
      {TAlarmKind::Carrier, {40, 38, 0, 0}, {40, 40, 0, 0}},    // clear below raise: moved up
      {TAlarmKind::Multipath, {30, 45, 0, 0}, {30, 30, 0, 0}},  // clear above raise: moved down
      {TAlarmKind::Overmodulation, {inf, -1, 0, 0}, {100, 0, 0, 0}},
      {TAlarmKind::Silence, {-300, 50, 0, 0}, {-100, 20, 0, 0}},
      {TAlarmKind::Pilot, {kNaN, 30, 0, 0}, {4, 20, 0, 0}},
      {TAlarmKind::Pi, {3, 4, 100, 200}, {0, 0, 100, 200}},
      {TAlarmKind::Link, {kNaN, 1, -1, 7}, {0, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    TAlarmConfig config;
    config.Rule(c.Kind) = c.In;
    const TAlarmConfig clamped = ClampAlarmConfig(config);
    EXPECT_EQ(clamped.Rule(c.Kind), c.Out) << AlarmKindName(c.Kind).toStdString();
    // Clamping is idempotent: a clamped config passes through unchanged.
    EXPECT_EQ(ClampAlarmConfig(clamped), clamped);
  }
}

TEST(AlarmVerdictTest, ThresholdsAtTheirEdges) {
  const TAlarmRule low{30, 35, 0, 0};
  const TAlarmRule high{30, 20, 0, 0};
  const TAlarmRule share{5, 2, 0, 0};
  struct Case {
    TVerdict Got;
    TVerdict Want;
    const char* What;
  };
  // Below and above rules give Between at the raise value and Good at the clear value.
  // Overmodulation differs: its share must fall strictly below the clear value (2.0 is still
  // Between, 1.99 is Good). Missing RDS raises unless the injection is NaN. Silence needs both
  // channels low to raise and one channel at the clear level to be Good. PS ignores outer blanks
  // but not inner blanks or case.
  const Case cases[] = {
      {JudgeBelow(29.99, low), TVerdict::Fault, "below raise"},
      {JudgeBelow(30, low), TVerdict::Between, "at raise"},
      {JudgeBelow(34.99, low), TVerdict::Between, "below clear"},
      {JudgeBelow(35, low), TVerdict::Good, "at clear"},
      {JudgeBelow(kNaN, low), TVerdict::Hold, "NaN"},
      {JudgeAbove(30.01, high), TVerdict::Fault, "above raise"},
      {JudgeAbove(30, high), TVerdict::Between, "at raise (multipath)"},
      {JudgeAbove(20, high), TVerdict::Good, "at clear (multipath)"},
      {JudgeAbove(kNaN, high), TVerdict::Hold, "NaN multipath"},
      {JudgeOvermodulation(5.0, share), TVerdict::Between, "share at raise"},
      {JudgeOvermodulation(5.01, share), TVerdict::Fault, "share above raise"},
      {JudgeOvermodulation(2.0, share), TVerdict::Between, "share at clear"},
      {JudgeOvermodulation(1.99, share), TVerdict::Good, "share below clear"},
      {JudgeOvermodulation(std::nullopt, share), TVerdict::Hold, "no share"},
      {JudgeRds(false, 3.0, {1, 1.5, 0, 0}), TVerdict::Fault, "no RDS flag"},
      {JudgeRds(true, 0.9, {1, 1.5, 0, 0}), TVerdict::Fault, "low injection"},
      {JudgeRds(true, 1.2, {1, 1.5, 0, 0}), TVerdict::Between, "between"},
      {JudgeRds(true, 1.5, {1, 1.5, 0, 0}), TVerdict::Good, "at clear"},
      {JudgeRds(false, kNaN, {1, 1.5, 0, 0}), TVerdict::Hold, "NaN injection"},
      {JudgeSilence(-31, -40, {-30, -25, 0, 0}), TVerdict::Fault, "both low"},
      {JudgeSilence(-31, -30, {-30, -25, 0, 0}), TVerdict::Between, "one at raise"},
      {JudgeSilence(-60, -25, {-30, -25, 0, 0}), TVerdict::Good, "one at clear"},
      {JudgeSilence(-60, kNaN, {-30, -25, 0, 0}), TVerdict::Hold, "one NaN"},
      {JudgePi(0xD3C2, *ParsePiPattern(u"D3??")), TVerdict::Good, "PI matches"},
      {JudgePi(0xD4C2, *ParsePiPattern(u"D3??")), TVerdict::Fault, "PI differs"},
      {JudgePi(std::nullopt, *ParsePiPattern(u"D3??")), TVerdict::Hold, "no PI"},
      {JudgePs(QStringLiteral(" RADIO1 "), QStringLiteral("RADIO1")), TVerdict::Good, "PS"},
      {JudgePs(QStringLiteral("RADIO 1 "), QStringLiteral("RADIO1")), TVerdict::Fault, "PS"},
      {JudgePs(QStringLiteral("radio1"), QStringLiteral("RADIO1")), TVerdict::Fault, "case"},
      {JudgePs(std::nullopt, QStringLiteral("RADIO1")), TVerdict::Hold, "no PS"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want) << c.What;
}

// Each implausible value becomes NaN on its own: -201 dB is dropped and -20 dB is kept, and an
// infinity or a share above 100 is dropped as well.
TEST(AlarmVerdictTest, ImplausibleValuesBecomeUnknown) {
  TAlarmSample sample;
  sample.RfDbuv = 1e9;
  sample.MpxKhz = -1;
  sample.PilotKhz = std::numeric_limits<double>::infinity();
  sample.RdsKhz = 101;
  sample.LeftDb = -201;
  sample.RightDb = -20;
  sample.MultipathPercent = 100.5;
  const TAlarmSample plausible = PlausibleSample(sample);
  EXPECT_TRUE(std::isnan(plausible.RfDbuv));
  EXPECT_TRUE(std::isnan(plausible.MpxKhz));
  EXPECT_TRUE(std::isnan(plausible.PilotKhz));
  EXPECT_TRUE(std::isnan(plausible.RdsKhz));
  EXPECT_TRUE(std::isnan(plausible.LeftDb));
  EXPECT_EQ(plausible.RightDb, -20);
  EXPECT_TRUE(std::isnan(plausible.MultipathPercent));
}

// A measurement is valid only with RF at or above the given minimum and multipath at most 50 %; a
// NaN in either field makes it invalid.
TEST(AlarmVerdictTest, ValidityNeedsCarrierAndLowMultipath) {
  TAlarmSample sample;
  sample.RfDbuv = 30;
  sample.MultipathPercent = 50;
  EXPECT_TRUE(IsValidMeasurement(sample, 30));
  EXPECT_FALSE(IsValidMeasurement(sample, 30.5));
  sample.MultipathPercent = 50.1;
  EXPECT_FALSE(IsValidMeasurement(sample, 30));
  sample.MultipathPercent = kNaN;
  EXPECT_FALSE(IsValidMeasurement(sample, 30));
  sample.MultipathPercent = 0;
  sample.RfDbuv = kNaN;
  EXPECT_FALSE(IsValidMeasurement(sample, 30));
}

// Step returns the milliseconds to count since the previous sample. It gives 0 for the first
// sample, the gap when it is at most kMaxSampleGapMs, and 0 for a longer gap or a backward step.
// That sample still becomes the new base, so 4000 then 4020 counts 20.
TEST(ObservedClockTest, GapsAboveTheBoundCountAsNothing) {
  TObservedClock clock;
  EXPECT_EQ(clock.Step(5000), 0);  // the first sample has no predecessor
  EXPECT_EQ(clock.Step(5100), 100);
  EXPECT_EQ(clock.Step(5100 + kMaxSampleGapMs), kMaxSampleGapMs);
  EXPECT_EQ(clock.Step(5100 + 2 * kMaxSampleGapMs + 1), 0);
  EXPECT_EQ(clock.Step(4000), 0);  // the clock went back
  EXPECT_EQ(clock.Step(4020), 20);
  // ObservedMs sums only the counted steps: 100 + kMaxSampleGapMs + 20.
  EXPECT_EQ(clock.ObservedMs(), 100 + kMaxSampleGapMs + 20);
}

TEST(OvermodulationWindowTest, ShareOverTheLastMinute) {
  TOvermodulationWindow window;
  // With nothing in the window the share is nullopt, not 0. Only values above 75 count, so 75.0
  // does not and 75.01 does.
  EXPECT_EQ(window.SharePercent(0), std::nullopt);
  // Seconds 0..59: ten values a second, the first of each second above the limit.
  for (int64_t ms = 0; ms < 60000; ms += 100) window.Add(ms % 1000 == 0 ? 75.01 : 75.0, ms);
  EXPECT_DOUBLE_EQ(*window.SharePercent(59999), 10.0);
  // Second 60 pushes second 0 out: nine values above of 600.
  for (int64_t ms = 60000; ms < 61000; ms += 100) window.Add(10.0, ms);
  // The window now holds seconds 1..60, which is 600 values with 59 above the limit: 59 / 600,
  // about 9.83 %.
  EXPECT_DOUBLE_EQ(*window.SharePercent(60999), 100.0 * 59 / 600);
  // A minute later every counted value has left the window.
  EXPECT_EQ(window.SharePercent(121000), std::nullopt);
  window.Add(90, 121000);
  EXPECT_DOUBLE_EQ(*window.SharePercent(121000), 100.0);
  window.Clear();
  EXPECT_EQ(window.SharePercent(121000), std::nullopt);
}

}  // namespace
}  // namespace qv
