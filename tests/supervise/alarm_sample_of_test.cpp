// What the alarm engine is given of a frame: real values, NaN for missing ones, PI and PS only
// when received.
#include "supervise/alarm_sample_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

// Checks AlarmSampleOf, which builds the alarm engine's sample from a measured frame, the RDS
// texts and a time pair. Finite values pass through, and both NaN and infinity come out as NaN.
// The stereo flag and the two times are copied, and PI and PS appear only when their texts yield a
// value.
TEST(AlarmSampleOfTest, TakesTheFramesValuesAndLeavesMissingOnesUnknown) {
  TMeasuredFrame frame;
  frame.Values.fill(1.0);
  frame.Values[qtRf] = 42.5;
  frame.Values[qtPilot] = std::numeric_limits<double>::quiet_NaN();
  frame.Values[qtMultipath] = std::numeric_limits<double>::infinity();
  frame.Values[qtLeft] = -31;
  frame.Stereo = true;
  // The pair {5, 6} becomes the sample's wall time and monotonic time, in that order.
  const TAlarmSample s = AlarmSampleOf(frame, TRdsTexts{}, {5, 6});
  EXPECT_EQ(s.RfDbuv, 42.5);
  EXPECT_EQ(s.LeftDb, -31);
  EXPECT_TRUE(std::isnan(s.PilotKhz));
  EXPECT_TRUE(std::isnan(s.MultipathPercent));
  EXPECT_TRUE(s.Stereo);
  EXPECT_FALSE(s.RdsPresent);
  EXPECT_EQ(s.Time.WallMs, 5);
  EXPECT_EQ(s.Time.MonoMs, 6);
}

struct RdsCase {
  const char* Pi;
  const char* Ps;
  std::optional<uint16_t> WantPi;
  std::optional<QString> WantPs;
};

class AlarmSampleRdsTest : public ::testing::TestWithParam<RdsCase> {};

TEST_P(AlarmSampleRdsTest, PiAndPsOnlyWhenReceived) {
  TRdsTexts texts;
  texts.Pi = QString::fromLatin1(GetParam().Pi);
  texts.Ps = QString::fromLatin1(GetParam().Ps);
  const TAlarmSample s = AlarmSampleOf(TMeasuredFrame{}, texts, {});
  EXPECT_EQ(s.Pi, GetParam().WantPi);
  EXPECT_EQ(s.Ps, GetParam().WantPs);
}

// A PI text of up to four characters is read as hex after its spaces are trimmed, and PS is
// trimmed. An empty or blank text, non-hex characters or a fifth digit give nullopt.
INSTANTIATE_TEST_SUITE_P(Texts, AlarmSampleRdsTest,
                         ::testing::Values(RdsCase{"D3C2", "RADIO1  ", 0xD3C2, QString("RADIO1")},
                                           RdsCase{"  1A", " A B ", 0x1A, QString("A B")},
                                           RdsCase{"", "        ", std::nullopt, std::nullopt},
                                           RdsCase{"ZZZZ", "", std::nullopt, std::nullopt},
                                           RdsCase{"12345", "", std::nullopt, std::nullopt}));

}  // namespace
}  // namespace qv
