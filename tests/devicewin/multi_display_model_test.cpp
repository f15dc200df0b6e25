/*
 * Tests the frame-based display models, which turn values into frame keys placed at fixed
 * positions. TFreqDisplayModel shows a kHz frequency as a point plus five digits,
 * TEnumDisplayModel shows one on or off lamp, and TMultiDisplayModel groups one frequency display
 * with stereo and RDS lamps and shares the enabled state among them. The shared base keeps
 * surfaces, frames and positions by key, and Compose turns positions whose frame and surface exist
 * into blits.
 */
#include "devicewin/multi_display_model.h"

#include <gtest/gtest.h>

#include <array>

namespace qv {
namespace {

// The frames of the point and the five digits, in position order.
std::array<int, 6> FramesOf(const TFreqDisplayModel& d) {
  // Position 0 holds the point and positions 1..5 the digits, left to right.
  std::array<int, 6> frames{};
  for (int i = 0; i < 6; ++i) frames[static_cast<size_t>(i)] = d.PositionAt(i)->FrameKey;
  return frames;
}

// Digit frames are keyed by their digit, 10 is the blank for a leading zero and 11 is the point.
// The frequency is divided by 10 and its lowest five digits are shown: 87500 → 8750 → " 8750", and
// 1234560 → 123456 → 23456.
TEST(FreqDisplayModel, DigitsOfFrequenciesWithTheLeadingZeroUnlit) {
  const struct {
    int KHz;
    std::array<int, 6> Frames;  // point, then the digits from the left
  } cases[] = {
      {87500, {11, 10, 8, 7, 5, 0}},  // " 87.50": the first digit unlit
      {100000, {11, 1, 0, 0, 0, 0}},  // "100.00": all lit
      {108000, {11, 1, 0, 8, 0, 0}},  // "108.00"
      {98100, {11, 10, 9, 8, 1, 0}},  // " 98.10"
      {98109, {11, 10, 9, 8, 1, 0}},  // the last kHz digit is dropped
      {87000, {11, 10, 8, 7, 0, 0}},
      {1234560, {11, 2, 3, 4, 5, 6}},  // more than five digits: the lowest five
      {5000, {11, 10, 0, 5, 0, 0}},    // only the first digit is blanked
  };
  TMultiDisplayModel m;
  for (const auto& c : cases) {
    m.SetFrequency(c.KHz);
    EXPECT_EQ(FramesOf(m.Freq()), c.Frames) << c.KHz;
  }
}

// Disabling adds 20 to every frame key (11 → 31, 10 → 30), and enabling again brings back the lit
// keys.
TEST(FreqDisplayModel, DisabledShowsTheSameDigitsInGrey) {
  TMultiDisplayModel m;
  m.SetFrequency(87500);
  EXPECT_TRUE(m.SetEnabled(false));
  EXPECT_EQ(FramesOf(m.Freq()), (std::array<int, 6>{31, 30, 28, 27, 25, 20}));
  EXPECT_FALSE(m.SetEnabled(false));
  m.SetEnabled(true);
  EXPECT_EQ(FramesOf(m.Freq()), (std::array<int, 6>{11, 10, 8, 7, 5, 0}));
}

// The frequency model reports a change even for the same value, while the enum model reports none
// when its value is repeated.
TEST(FreqDisplayModel, TheSameFrequencyStillRefreshes) {
  TFreqDisplayModel d;
  EXPECT_TRUE(d.SetValue(98100));
  EXPECT_TRUE(d.SetValue(98100));
  TEnumDisplayModel e;
  EXPECT_TRUE(e.SetValue(1));
  EXPECT_FALSE(e.SetValue(1));
}

// Lamp frames are 0 for off and 1 for on, plus 2 while disabled. A repeated value reports no
// change even while disabled.
TEST(EnumDisplayModel, DisabledOffsetPicksTheGreyFrames) {
  TMultiDisplayModel m;
  m.SetStereo(true);
  EXPECT_EQ(m.Stereo().PositionAt(0)->FrameKey, 1);  // on
  EXPECT_EQ(m.Rds().PositionAt(0)->FrameKey, 0);     // off
  m.SetEnabled(false);
  EXPECT_EQ(m.Stereo().PositionAt(0)->FrameKey, 3);  // on grey
  EXPECT_EQ(m.Rds().PositionAt(0)->FrameKey, 2);     // off grey
  EXPECT_FALSE(m.SetStereo(true));
  EXPECT_TRUE(m.SetRds(true));
  EXPECT_EQ(m.Rds().PositionAt(0)->FrameKey, 3);
}

TEST(MultiDisplayModel, BuildsTheSpecLayout) {
  const TMultiDisplayModel m;
  EXPECT_EQ(m.Freq().Width(), 136);
  EXPECT_EQ(m.Freq().Height(), 39);
  // The 24 frames are the lit keys 0..11 and the grey keys 20..31; grey point frame 31 is 6 pixels
  // wide against 26 for a digit.
  EXPECT_EQ(m.Freq().Frames().size(), 24u);
  ASSERT_NE(m.Freq().FrameOf(31), nullptr);
  EXPECT_EQ(*m.Freq().FrameOf(31), (TitFrame{31, 306, 39, 6, 39, kSheetKey}));
  EXPECT_EQ(*m.Freq().FrameOf(23), (TitFrame{23, 84, 39, 26, 39, kSheetKey}));
  // The point sits at x = 78, between the third digit (52..78) and the fourth (85).
  const std::vector<TitPosition> positions = {{78, 0, 11}, {0, 0, 10}, {26, 0, 0},
                                              {52, 0, 0},  {85, 0, 0}, {111, 0, 0}};
  EXPECT_EQ(m.Freq().Positions(), positions);  // value 0 before the first frequency
  EXPECT_EQ(*m.Rds().FrameOf(3), (TitFrame{3, 0, 61, 30, 20, kSheetKey}));
  EXPECT_EQ(*m.Stereo().FrameOf(2), (TitFrame{2, 0, 32, 25, 16, kSheetKey}));
  EXPECT_EQ(m.Stereo().Width(), 25);
  EXPECT_EQ(m.Rds().Height(), 20);
}

TEST(ADisplayModel, ComposeCopiesFramesToPositionsAndSkipsMissingOnes) {
  TEnumDisplayModel d;
  d.AddSurface({1, 40, 40});
  d.AddFrame({0, 0, 0, 10, 10, 1});
  d.AddFrame({1, 10, 0, 10, 10, 2});  // surface 2 does not exist
  d.AddPosition(5, 6, 0);
  d.AddPosition(7, 8, 1);
  d.AddPosition(9, 9, 42);  // no frame 42
  // The frame on the missing surface 2 and the position naming the missing frame 42 are both
  // skipped, which leaves one blit.
  EXPECT_EQ(d.Compose(), (std::vector<TBlit>{{1, QRect(0, 0, 10, 10), QPoint(5, 6)}}));
}

// A repeated key keeps the first record and returns it; PositionAt gives null outside the
// positions added.
TEST(ADisplayModel, KeysAreUniqueAndTheKeptRecordIsReturned) {
  TEnumDisplayModel d;
  EXPECT_EQ(d.AddSurface({1, 10, 10}).Width, 10);
  EXPECT_EQ(d.AddSurface({1, 99, 99}).Width, 10);
  EXPECT_EQ(d.Surfaces().size(), 1u);
  EXPECT_EQ(d.AddFrame({4, 1, 2, 3, 4, 1}).SrcX, 1);
  EXPECT_EQ(d.AddFrame({4, 9, 9, 9, 9, 1}).SrcX, 1);
  EXPECT_EQ(d.Frames().size(), 1u);
  EXPECT_EQ(d.PositionAt(0), nullptr);
  d.AddPosition(0, 0, 4);
  EXPECT_NE(d.PositionAt(0), nullptr);
  EXPECT_EQ(d.PositionAt(1), nullptr);
  EXPECT_EQ(d.PositionAt(-1), nullptr);
}

TEST(MultiDisplayModel, TextSaysFrequencyStereoAndRds) {
  TMultiDisplayModel m;
  m.SetFrequency(98100);
  EXPECT_EQ(m.Text(), QStringLiteral("98.10 MHz"));
  m.SetStereo(true);
  m.SetRds(true);
  EXPECT_EQ(m.Text(), QStringLiteral("98.10 MHz, stereo, RDS"));
  m.SetStereo(false);
  m.SetFrequency(108000);
  EXPECT_EQ(m.Text(), QStringLiteral("108.00 MHz, RDS"));
  // The text has two decimals, so the last kHz digit is dropped: 87505 → "87.50 MHz".
  EXPECT_EQ(FrequencyText(87505), QStringLiteral("87.50 MHz"));
}

}  // namespace
}  // namespace qv
