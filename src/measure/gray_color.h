// Colour-to-grey conversion for monochrome output, through hue/luminance/saturation with the
// integer arithmetic of the Windows shell colour functions (every component in 0..240).
#pragma once

#include "measure/color.h"

namespace qv {

struct THlsColor {
  int Hue = 0;         // 0..240; 160 for achromatic colours
  int Luminance = 0;   // 0..240
  int Saturation = 0;  // 0..240
};

// RGB to HLS; only the low 24 bits of `color` are read.
THlsColor RgbToHls(TColor color);

// HLS to RGB; components outside 0..240 are clamped into it.
TColor HlsToRgb(const THlsColor& hls);

// The grey of the same luminance: `color` to HLS, saturation 0, back to RGB.
TColor GrayColor(TColor color);

}  // namespace qv
