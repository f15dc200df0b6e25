/*
 * Checks the name lookups for programme types, on/off and music/speech flags,
 * decoder-identification bits, weekdays and months. Each lookup is tried at both ends of its valid
 * range and just outside it. Outside the range the functions give an empty string, except DiText,
 * which gives a null pointer for an unknown selector.
 */
#include "measure/rds_names.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(RdsNames, PtyNamesAtTheEndsAndOutside) {
  EXPECT_STREQ(PtyName(0), "None");
  EXPECT_STREQ(PtyName(1), "News");
  EXPECT_STREQ(PtyName(18), "Children's Progs");
  EXPECT_STREQ(PtyName(30), "Alarm Test");
  EXPECT_STREQ(PtyName(31), "Alarm");
  EXPECT_STREQ(PtyName(32), "");
  EXPECT_STREQ(PtyName(-1), "");
}

TEST(RdsNames, EveryPtyCodeHasItsOwnName) {
  // Compares every pair of the 32 codes, so a missing or duplicated table entry fails and the
  // message names both codes.
  for (int a = 0; a < 32; ++a) {
    EXPECT_STRNE(PtyName(a), "") << a;
    for (int b = a + 1; b < 32; ++b) EXPECT_STRNE(PtyName(a), PtyName(b)) << a << " " << b;
  }
}

TEST(RdsNames, FlagTexts) {
  EXPECT_STREQ(FlagText(0), "OFF");
  EXPECT_STREQ(FlagText(1), "ON");
  EXPECT_STREQ(FlagText(2), "");
  EXPECT_STREQ(MusicSpeechText(0), "SPEECH");
  EXPECT_STREQ(MusicSpeechText(1), "MUSIC");
  EXPECT_STREQ(MusicSpeechText(-1), "");
}

TEST(RdsNames, DecoderIdentificationBits) {
  struct Case {
    unsigned Di;
    const char* Texts[4];
  };
  // The four values agree with selector 0 reading bit 3 of Di and selector 3 reading bit 0. For
  // example, 9 is binary 1001, which gives Dynamic and STEREO with the middle two bits off.
  const Case cases[] = {
      {9, {"Dynamic", "Not Compressed", "Not AH", "STEREO"}},
      {6, {"Static", "Compressed", "AH", "MONO"}},
      {0, {"Static", "Not Compressed", "Not AH", "MONO"}},
      {0xF, {"Dynamic", "Compressed", "AH", "STEREO"}},
  };
  for (const Case& c : cases) {
    for (int selector = 0; selector < 4; ++selector) {
      EXPECT_STREQ(DiText(c.Di, selector), c.Texts[selector]) << c.Di << " " << selector;
    }
  }
}

TEST(RdsNames, OtherDiSelectorsGiveNoText) {
  EXPECT_EQ(DiText(9, 4), nullptr);
  EXPECT_EQ(DiText(9, -1), nullptr);
}

TEST(RdsNames, CalendarNames) {
  // Weekdays count from 0 for Monday while months count from 1, so 0 is a valid weekday but not a
  // valid month.
  EXPECT_STREQ(WeekdayName(0), "Mon");
  EXPECT_STREQ(WeekdayName(6), "Sun");
  EXPECT_STREQ(WeekdayName(7), "");
  EXPECT_STREQ(MonthName(1), "Jan");
  EXPECT_STREQ(MonthName(12), "Dec");
  EXPECT_STREQ(MonthName(0), "");
  EXPECT_STREQ(MonthName(13), "");
}

}  // namespace
}  // namespace qv
