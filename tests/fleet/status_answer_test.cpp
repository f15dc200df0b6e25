/*
 * Tests the status answer parser and the mode names. An answer's first byte is its Mode, read
 * unsigned so that 0xff gives 255, and an empty answer yields no value. The eight-character serial
 * follows four further bytes and stops at a NUL. Any answer shorter than 13 bytes keeps its Mode
 * but has an empty serial. An unknown mode number is named "".
 */
#include "fleet/status_answer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(StatusAnswerTest, FullAnswer) {
  const auto answer = ParseStatusAnswer(QByteArray("\x01\x7f\x7f\x7f\x7fSN123456rest", 17));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->Mode, 1);
  EXPECT_EQ(answer->Serial, QStringLiteral("SN123456"));
}

TEST(StatusAnswerTest, ShortAndDamagedAnswers) {
  EXPECT_FALSE(ParseStatusAnswer({}).has_value());
  const QByteArray full("\x02\0\0\0\0SN123456", 13);
  for (qsizetype size = 1; size < full.size(); ++size) {
    const auto answer = ParseStatusAnswer(full.left(size));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->Mode, 2);
    EXPECT_TRUE(answer->Serial.isEmpty()) << size;
  }
  const auto padded = ParseStatusAnswer(QByteArray("\x00\0\0\0\0SN12\0\xff\xff\xff", 13));
  EXPECT_EQ(padded->Serial, QStringLiteral("SN12"));
  EXPECT_EQ(ParseStatusAnswer(QByteArray("\xff", 1))->Mode, 255);
}

TEST(StatusAnswerTest, ModeNames) {
  EXPECT_STREQ(StatusModeName(0), "Idle");
  EXPECT_STREQ(StatusModeName(1), "Logger Mode");
  EXPECT_STREQ(StatusModeName(5), "SNMP Mode");
  EXPECT_STREQ(StatusModeName(6), "");
}

}  // namespace
}  // namespace qv
