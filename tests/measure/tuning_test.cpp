/*
 * Tests the tuning helpers: normalising a typed MHz frequency to kHz, converting it to the 10 kHz
 * units that are sent, entry text, preset captions, preset ordering, and laying presets out on the
 * button board with an overflow list. Expectations are literal kHz or 10 kHz values, so each case
 * is also a worked example of the rounding and clamping.
 */
#include "measure/tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

struct NormalizeCase {
  double Mhz;
  int Khz;
};

class NormalizeFrequencyTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeFrequencyTest, GivesMultipleOf50WithinTheBand) {
  EXPECT_EQ(NormalizeFrequency(GetParam().Mhz), GetParam().Khz);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NormalizeFrequencyTest,
    ::testing::Values(NormalizeCase{104.53, 104500}, NormalizeCase{104.5, 104500},
                      NormalizeCase{120.0, 108000}, NormalizeCase{50.0, 87000},
                      NormalizeCase{87.049, 87000}, NormalizeCase{87.05, 87050},
                      NormalizeCase{87.0999, 87100},  // 87099.9 rounds to 87100 first
                      NormalizeCase{107.999, 107950}, NormalizeCase{108.0, 108000},
                      NormalizeCase{-5.0, 87000}, NormalizeCase{1e300, 108000},
                      NormalizeCase{-1e300, 87000},
                      NormalizeCase{std::numeric_limits<double>::quiet_NaN(), 87000},
                      NormalizeCase{std::numeric_limits<double>::infinity(), 108000}));

// The 10 kHz value is the normalised kHz divided by 10, so 120 MHz is first clamped to 108000 and
// then becomes 10800.
TEST(SetFrequency, SendsUnitsOf10kHzOfTheNormalisedEntry) {
  EXPECT_EQ(SetFrequency10kHz(104.53), 10450);
  EXPECT_EQ(SetFrequency10kHz(120), 10800);
  EXPECT_EQ(SetFrequency10kHz(50), 8700);
  EXPECT_EQ(SetFrequency10kHz(87.049), 8700);
  EXPECT_EQ(SetFrequency10kHz(87.05), 8705);
  EXPECT_EQ(FrequencyEntryText(104500), "104.50");
  EXPECT_EQ(FrequencyEntryText(87050), "87.05");
}

// The caption is the frequency right-aligned in six characters, a space, then the name padded to
// eight characters; longer names run past that width.
TEST(PresetCaption, RightAlignsFrequencyAndPadsName) {
  EXPECT_EQ(PresetCaption(10450, "RADIO1"), "104.50 RADIO1  ");
  EXPECT_EQ(PresetCaption(8750, ""), " 87.50         ");
  EXPECT_EQ(PresetCaption(9000, "LONGNAME12"), " 90.00 LONGNAME12");  // never cut
  EXPECT_EQ(TPreset::Make(10450, "RADIO1").Caption, "104.50 RADIO1  ");
}

// Named presets move ahead of unnamed ones, and each group keeps its given order, so 10450
// precedes 8800 and 9000 precedes 9800.
TEST(PresetOrder, NamedFirstThenUnnamedEachInGivenOrder) {
  const std::vector<TPreset> given = {TPreset::Make(9000, ""), TPreset::Make(10450, "RADIO1"),
                                      TPreset::Make(9800, ""), TPreset::Make(8800, "B")};
  const std::vector<TPreset> ordered = OrderPresets(given);
  ASSERT_EQ(ordered.size(), 4u);
  EXPECT_EQ(ordered[0].Frequency, 10450);
  EXPECT_EQ(ordered[1].Frequency, 8800);
  EXPECT_EQ(ordered[2].Frequency, 9000);
  EXPECT_EQ(ordered[3].Frequency, 9800);
}

// Builds unnamed presets at 8800, 8900 and so on in 10 kHz units, so the preset at index 5 is
// 9300.
std::vector<TPreset> Unnamed(int n) {
  std::vector<TPreset> presets;
  for (int i = 0; i < n; ++i) presets.push_back(TPreset::Make(8800 + 100 * i, ""));
  return presets;
}

TEST(PresetBoard, EmptyBoardHasNoPresetAndHiddenList) {
  const TPresetBoard board = BuildPresetBoard({}, "N/A", "Select Preset");
  EXPECT_EQ(board, EmptyPresetBoard("N/A"));
  for (int i = 0; i < kPresetButtonCount; ++i) {
    EXPECT_EQ(board.Buttons[size_t(i)].Caption, "N/A");
    EXPECT_FALSE(board.ButtonEnabled(i, true)) << "an N/A button stays disabled";
  }
  EXPECT_FALSE(board.ListVisible);
  EXPECT_TRUE(board.List.empty());
}

TEST(PresetBoard, ThreePresetsFillTheButtonsInOrderOfFilling) {
  const TPresetBoard board = BuildPresetBoard(
      {TPreset::Make(9000, ""), TPreset::Make(10450, "RADIO1"), TPreset::Make(9800, "")}, "N/A",
      "Select Preset");
  // Button slots are numbered in the order they are filled, and the named 10450 comes first, as in
  // OrderPresets.
  EXPECT_EQ(board.Buttons[0].Tag, 10450);  // btnPr1
  EXPECT_EQ(board.Buttons[1].Tag, 9000);   // btnPr3
  EXPECT_EQ(board.Buttons[2].Tag, 9800);   // btnpr5
  EXPECT_EQ(board.Buttons[3].Tag, 0);      // btnPr2
  EXPECT_EQ(board.Buttons[3].Caption, "N/A");
  EXPECT_EQ(board.Buttons[0].Caption, "104.50 RADIO1  ");
  // The cases show a button enabled when the flag is true and the slot holds a preset.
  EXPECT_TRUE(board.ButtonEnabled(0, true));
  EXPECT_FALSE(board.ButtonEnabled(0, false));
  EXPECT_FALSE(board.ButtonEnabled(3, true));
}

TEST(PresetBoard, SixPresetsUseAllButtonsSevenUseFiveAndTheList) {
  const TPresetBoard six = BuildPresetBoard(Unnamed(6), "N/A", "Select Preset");
  EXPECT_FALSE(six.ListVisible);
  EXPECT_TRUE(six.Buttons[5].Visible);
  EXPECT_EQ(six.Buttons[5].Tag, 9300);

  // With seven presets the sixth button gives way to the list. Buttons 0..4 take 8800..9200, and
  // the list holds a header with frequency 0 followed by 9300 and 9400.
  const TPresetBoard seven = BuildPresetBoard(Unnamed(7), "N/A", "Select Preset");
  EXPECT_TRUE(seven.ListVisible);
  EXPECT_FALSE(seven.Buttons[5].Visible);
  EXPECT_EQ(seven.Buttons[5].Tag, 0);
  EXPECT_EQ(seven.Buttons[4].Tag, 9200);
  ASSERT_EQ(seven.List.size(), 3u);
  EXPECT_EQ(seven.List[0], (TPresetListItem{"Select Preset", 0}));
  EXPECT_EQ(seven.List[1].Frequency, 9300);
  EXPECT_EQ(seven.List[2].Frequency, 9400);
  EXPECT_EQ(seven.List[2].Caption, " 94.00         ");
}

}  // namespace
}  // namespace qv
