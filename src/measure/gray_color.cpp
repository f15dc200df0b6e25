/*
 * Converts RGB to HLS and back with integer steps on a 0..240 scale, so that GrayColor can drop
 * the saturation and return the grey of the same luminance. Both directions share kHlsMax and
 * round by adding half the divisor before dividing; HueToLevel and LevelToByte serve only the way
 * back.
 */
#include "measure/gray_color.h"

#include <algorithm>

namespace qv {
namespace {

// Full scale of hue, luminance and saturation; one sixth of the hue circle is 40.
constexpr int kHlsMax = 240;

int HueToLevel(int hue, int mid1, int mid2) {
  if (hue > kHlsMax) {
    hue -= kHlsMax;
  } else if (hue < 0) {
    hue += kHlsMax;
  }
  if (hue > 160) return mid1;
  if (hue > 120) {
    hue = 160 - hue;
  } else if (hue > 40) {
    return mid2;
  }
  return (hue * (mid2 - mid1) + 20) / 40 + mid1;
}

uint8_t LevelToByte(int level) { return static_cast<uint8_t>((level * 255 + 120) / kHlsMax); }

}  // namespace

THlsColor RgbToHls(TColor color) {
  const int r = RedOf(color);
  const int g = GreenOf(color);
  const int b = BlueOf(color);
  const int hi = std::max({r, g, b});
  const int lo = std::min({r, g, b});

  THlsColor hls;
  // The mean of the extremes scaled to 240 and rounded: white gives 240 and black gives 0.
  hls.Luminance = ((hi + lo) * kHlsMax + 255) / 510;
  if (hi == lo) {
    hls.Hue = 160;
    hls.Saturation = 0;
    return hls;
  }
  const int delta = hi - lo;
  if (hls.Luminance <= 120) {
    hls.Saturation = ((hi + lo) / 2 + delta * kHlsMax) / (hi + lo);
  } else {
    hls.Saturation = ((510 - hi - lo) / 2 + delta * kHlsMax) / (510 - hi - lo);
  }
  // Each component's distance below the maximum in sixths of the hue circle (0..40), rounded; the
  // hue then combines two of them according to which component is largest.
  const int rNorm = (delta / 2 + hi * 40 - r * 40) / delta;
  const int gNorm = (delta / 2 + hi * 40 - g * 40) / delta;
  const int bNorm = (delta / 2 + hi * 40 - b * 40) / delta;
  if (r == hi) {
    hls.Hue = bNorm - gNorm;
  } else if (g == hi) {
    hls.Hue = 80 + rNorm - bNorm;
  } else {
    hls.Hue = 160 + gNorm - rNorm;
  }
  if (hls.Hue < 0) {
    hls.Hue += kHlsMax;
  } else if (hls.Hue > kHlsMax) {
    hls.Hue -= kHlsMax;
  }
  return hls;
}

TColor HlsToRgb(const THlsColor& hls) {
  const int hue = std::clamp(hls.Hue, 0, kHlsMax);
  const int lum = std::clamp(hls.Luminance, 0, kHlsMax);
  const int sat = std::clamp(hls.Saturation, 0, kHlsMax);
  // Greys skip the hue path. Luminance 120 gives 120 * 255 / 240 = 127 on every channel.
  if (sat == 0) {
    const auto level = static_cast<uint8_t>(lum * 255 / kHlsMax);
    return RgbColor(level, level, level);
  }
  const int mid2 =
      lum > 120 ? sat + lum - (sat * lum + 120) / kHlsMax : ((sat + kHlsMax) * lum + 120) / kHlsMax;
  const int mid1 = lum * 2 - mid2;
  return RgbColor(LevelToByte(HueToLevel(hue + 80, mid1, mid2)),
                  LevelToByte(HueToLevel(hue, mid1, mid2)),
                  LevelToByte(HueToLevel(hue - 80, mid1, mid2)));
}

TColor GrayColor(TColor color) {
  THlsColor hls = RgbToHls(color);
  hls.Saturation = 0;
  return HlsToRgb(hls);
}

}  // namespace qv
