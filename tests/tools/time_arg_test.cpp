// Times on the command line: ISO 8601 with a zone, dates, now and times back from now.
#include "tools/ctl/time_arg.h"

#include <gtest/gtest.h>

namespace qvctl {
namespace {

// kNow is noon of kMidnight's day, so every relative case has a fixed reference point instead of
// the real clock.
constexpr int64_t kNow = 1'796'083'200'000 + 12 * 3600'000;  // 2026-12-01T12:00:00Z
constexpr int64_t kMidnight = 1'796'083'200'000;             // 2026-12-01T00:00:00Z

// Offsets are subtracted to reach UTC: 01:00 at +01:00 and 19:30 the previous day at -04:30 both
// land on kMidnight. The "-7d" value equals kNow minus 7 × 86 400 000 ms, which shows that days
// count as fixed lengths of milliseconds.
TEST(TimeArg, ReadsAbsoluteAndRelativeTimes) {
  struct Case {
    const char* Text;
    int64_t Ms;
  };
  // The lowercase t and z are accepted, and a bare date means midnight UTC. A fraction of .25 adds
  // 250 ms.
  const Case cases[] = {
      {"2026-12-01T00:00:00Z", kMidnight},
      {"2026-12-01t00:00:00z", kMidnight},
      {"2026-12-01", kMidnight},
      {"2026-12-01T01:00:00+01:00", kMidnight},
      {"2026-11-30T19:30-0430", kMidnight},
      {"2026-12-01T00:00:01.25Z", kMidnight + 1250},
      {"2024-02-29T23:59:59.999Z", 1'709'251'199'999},
      {"now", kNow},
      {"-90s", kNow - 90'000},
      {"-30m", kNow - 30 * 60'000},
      {"-24h", kNow - 24 * 3600'000LL},
      {"-7d", kMidnight + 12 * 3600'000LL - 7 * 86400'000LL},
      {"-2w", kNow - 14 * 86400'000LL},
  };
  for (const Case& c : cases) {
    const std::optional<int64_t> ms = ParseTimeArg(QString::fromLatin1(c.Text), kNow);
    // ASSERT ends the test at the first refused case, because the dereference on the next line
    // would otherwise be invalid.
    ASSERT_TRUE(ms) << c.Text;
    EXPECT_EQ(*ms, c.Ms) << c.Text;
  }
}

// The refused inputs are: times without a zone, a month of 13, 29 February in the non-leap year
// 2026, hour 24, minute 60, an offset of +24:00, four fraction digits, and a space instead of T.
// Relative forms without the leading minus, without a unit or with an unknown unit are also
// refused, as are fractions, "+24h", an out-of-range count and "Now" with a capital letter.
TEST(TimeArg, RefusesTimesWithoutZoneOrOutOfRange) {
  for (const char* text :
       {"", "yesterday", "2026-12-01T00:00:00", "2026-12-01T00:00", "2026-13-01", "2026-02-29",
        "2026-12-01T24:00:00Z", "2026-12-01T00:60:00Z", "2026-12-01T00:00:00+24:00",
        "2026-12-01T00:00:00.1234Z", "2026-12-01 00:00:00Z", "24h", "-24", "-24y", "+24h", "-1.5h",
        "-1234567h", "Now"}) {
    EXPECT_FALSE(ParseTimeArg(QString::fromLatin1(text), kNow)) << text;
  }
}

// Whole seconds print without a fraction. 15 250 ms past midnight prints as 00:00:15.250, always
// with three digits.
TEST(TimeArg, WritesUtcWithMillisecondsOnlyWhenThereAreAny) {
  EXPECT_EQ(UtcTimeText(kMidnight), QStringLiteral("2026-12-01T00:00:00Z"));
  EXPECT_EQ(UtcTimeText(kMidnight + 15'250), QStringLiteral("2026-12-01T00:00:15.250Z"));
}

}  // namespace
}  // namespace qvctl
