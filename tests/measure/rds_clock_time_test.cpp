/*
 * Checks how DecodeClockTime turns a modified Julian day number and a packed time word into day,
 * month, year, weekday, hour, minute and offset texts. Dates around a year end and a leap day are
 * covered, as are padding of the time texts, ignored high bits, empty results when either input is
 * 0, and day numbers outside the month table.
 */
#include "measure/rds_clock_time.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Packs the hour from bit 12, the minute from bit 6, the offset sign at bit 5 and the offset in
// half hours in the low five bits.
uint32_t TimeWord(unsigned hour, unsigned minute, bool negative, unsigned halfHours) {
  return (hour << 12) | (minute << 6) | (negative ? 1U << 5 : 0U) | halfHours;
}

TEST(RdsClockTime, DatesOfTheModifiedJulianDay) {
  struct Case {
    uint32_t Mjd;
    const char *Day, *Month, *Year, *Weekday;
  };
  const Case cases[] = {
      {58849, "01", "Jan", "2020", "Wed"},  // first of a year: the K correction
      {58848, "31", "Dec", "2019", "Tue"},  // the day before
      {58908, "29", "Feb", "2020", "Sat"},  // leap day
      {58909, "01", "Mar", "2020", "Sun"}, {51544, "01", "Jan", "2000", "Sat"},
  };
  for (const Case& c : cases) {
    // Every date case uses the same time word, so only the day number varies.
    const TRDSDateTime t = DecodeClockTime(c.Mjd, TimeWord(12, 30, false, 4));
    EXPECT_EQ(t.Day, c.Day) << c.Mjd;
    EXPECT_EQ(t.Month, c.Month) << c.Mjd;
    EXPECT_EQ(t.Year, c.Year) << c.Mjd;
    EXPECT_EQ(t.Weekday, c.Weekday) << c.Mjd;
  }
}

TEST(RdsClockTime, TimeAndOffsetTexts) {
  struct Case {
    uint32_t Word;
    const char *Hour, *Minute, *Offset;
  };
  // The offset is printed as a sign, the hours padded to two characters, a colon, then 0 or 30
  // minutes: 5 half hours give 2:30 and 31 give 15:30. Single-digit hours and minutes are padded
  // with a trailing space.
  const Case cases[] = {
      {TimeWord(12, 30, false, 4), "12", "30", "+ 2:0 "},
      {TimeWord(12, 30, true, 5), "12", "30", "- 2:30"},
      {TimeWord(9, 5, false, 0), "9 ", "5 ", "+ 0:0 "},
      {TimeWord(23, 59, true, 31), "23", "59", "-15:30"},
      {TimeWord(0, 0, false, 1), "0 ", "0 ", "+ 0:30"},
  };
  for (const Case& c : cases) {
    const TRDSDateTime t = DecodeClockTime(58849, c.Word);
    EXPECT_EQ(t.Hour, c.Hour) << c.Word;
    EXPECT_EQ(t.Minute, c.Minute) << c.Word;
    EXPECT_EQ(t.Offset, c.Offset) << c.Word;
  }
}

TEST(RdsClockTime, BitsAboveTheTimeWordAreIgnored) {
  // Bit 17 and above lie above the hour field and do not change the result.
  EXPECT_EQ(DecodeClockTime(58849, TimeWord(12, 30, false, 4) | 0xFFFE0000U),
            DecodeClockTime(58849, TimeWord(12, 30, false, 4)));
}

TEST(RdsClockTime, NotTransmittedGivesEmptyTexts) {
  // A day number of 0 or a time word of 0 each give the default result with all texts empty.
  EXPECT_EQ(DecodeClockTime(0, TimeWord(12, 30, false, 4)), TRDSDateTime{});
  EXPECT_EQ(DecodeClockTime(58849, 0), TRDSDateTime{});
}

TEST(RdsClockTime, DayNumbersBeforeTheTableLeaveTheMonthEmpty) {
  // MJD 1 lies before 1900: the conversion gives month -1, which names no month.
  const TRDSDateTime t = DecodeClockTime(1, TimeWord(1, 0, false, 0));
  EXPECT_EQ(t.Month, "");
  EXPECT_FALSE(t.Year.empty());
  // The largest day number still yields a weekday text.
  const TRDSDateTime far = DecodeClockTime(0xFFFFFFFFU, TimeWord(1, 0, false, 0));
  EXPECT_FALSE(far.Weekday.empty());
}

}  // namespace
}  // namespace qv
