/*
 * Checks the conversions between packed RGB colours and hue, luminance and saturation, and
 * GrayColor, which turns a colour into a grey of its luminance. The cases cover primaries, greys,
 * white and black, a round trip for saturated colours, an ignored top byte, and clamping of
 * out-of-range HLS values.
 */
#include "measure/gray_color.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(GrayColor, HlsOfPrimaryAndGreyColours) {
  struct Case {
    TColor Color;
    int Hue, Luminance, Saturation;
  };
  // Hue, luminance and saturation run from 0 to 240; colours without saturation report hue 160.
  const Case cases[] = {
      {RgbColor(255, 0, 0), 0, 120, 240},   {RgbColor(0, 255, 0), 80, 120, 240},
      {RgbColor(0, 0, 255), 160, 120, 240}, {RgbColor(255, 255, 255), 160, 240, 0},
      {RgbColor(0, 0, 0), 160, 0, 0},       {RgbColor(128, 128, 128), 160, 120, 0},
      {RgbColor(0, 128, 0), 80, 60, 240},   {RgbColor(255, 255, 0), 40, 120, 240},
  };
  for (const Case& c : cases) {
    const THlsColor hls = RgbToHls(c.Color);
    EXPECT_EQ(hls.Hue, c.Hue) << std::hex << c.Color;
    EXPECT_EQ(hls.Luminance, c.Luminance) << std::hex << c.Color;
    EXPECT_EQ(hls.Saturation, c.Saturation) << std::hex << c.Color;
  }
}

TEST(GrayColor, HlsRoundTripOfSaturatedColours) {
  for (const TColor c : {RgbColor(255, 0, 0), RgbColor(0, 255, 0), RgbColor(0, 0, 255),
                         RgbColor(255, 255, 0), RgbColor(255, 0, 255)}) {
    EXPECT_EQ(HlsToRgb(RgbToHls(c)), c) << std::hex << c;
  }
}

TEST(GrayColor, ResultHasEqualPartsOfTheLuminance) {
  struct Case {
    TColor Color;
    uint8_t Level;
  };
  const Case cases[] = {
      {RgbColor(255, 0, 0), 127},
      {RgbColor(128, 128, 128), 127},  // no hue left
      {RgbColor(255, 255, 255), 255},
      {RgbColor(0, 0, 0), 0},
      {RgbColor(0, 128, 0), 63},
      {RgbColor(255, 255, 0), 127},
      {0xFF000000U | RgbColor(0, 128, 0), 63},  // the top byte is not read
  };
  // The grey level is the luminance scaled from 0..240 to 0..255 and cut down: luminance 120 gives
  // 127.5, so 127, and 60 gives 63.75, so 63.
  for (const Case& c : cases) {
    const TColor gray = GrayColor(c.Color);
    EXPECT_EQ(gray, RgbColor(c.Level, c.Level, c.Level)) << std::hex << c.Color;
  }
}

TEST(GrayColor, OutOfRangeHlsIsClamped) {
  // Luminance 300 is held at 240, which gives white, and negative values are held at 0, which
  // gives black.
  EXPECT_EQ(HlsToRgb({0, 300, 0}), RgbColor(255, 255, 255));
  EXPECT_EQ(HlsToRgb({-5, -5, -5}), RgbColor(0, 0, 0));
}

}  // namespace
}  // namespace qv
