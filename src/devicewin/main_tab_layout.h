// Where the nine meters of the Main tab stand, with and without the minimum and maximum labels:
// shown, the labels take three rows above the meters, which move down and get fewer cells.
// Pixels inside the tab.
#pragma once

#include <algorithm>

namespace qv {

struct TMainMeterLayout {
  int Top = 0;
  int Height = 0;
  int Cells = 0;

  bool operator==(const TMainMeterLayout&) const = default;
};

inline constexpr int kMainMeterShownTop = 64;
// The designed height with the labels shown; the meters follow the tab's height, down to the
// smallest height that still gives every cell two pixels.
inline constexpr int kMainMeterShownHeight = 370;
inline constexpr int kMainMeterSmallestShownHeight = 240;
inline constexpr int kMainMeterShownCells = 120;
// Hiding the labels moves the meters up by 42 pixels, which they gain in height.
inline constexpr int kMainMeterLabelRows = 42;
inline constexpr int kMainMeterHiddenCells = 135;
// Room below the meters' bottom ends.
inline constexpr int kMainMeterBottomMargin = 6;
// Tab heights at which the meters have their designed and their smallest height.
inline constexpr int kMainTabDesignedHeight =
    kMainMeterShownTop + kMainMeterShownHeight + kMainMeterBottomMargin;
inline constexpr int kMainTabSmallestHeight =
    kMainMeterShownTop + kMainMeterSmallestShownHeight + kMainMeterBottomMargin;

// The meters of a tab `tabHeight` pixels high.
constexpr TMainMeterLayout MainMeterLayout(bool minMaxShown, int tabHeight) {
  const int shownHeight = std::max(kMainMeterSmallestShownHeight,
                                   tabHeight - kMainMeterShownTop - kMainMeterBottomMargin);
  if (minMaxShown) return {kMainMeterShownTop, shownHeight, kMainMeterShownCells};
  return {kMainMeterShownTop - kMainMeterLabelRows, shownHeight + kMainMeterLabelRows,
          kMainMeterHiddenCells};
}

// Range, unit and scale step of each Main-tab meter in tag order (MPXN .. RF); step 0: no scale.
struct TMainMeterScale {
  double Min = 0;
  double Max = 0;
  const char* Units = "";
  int Step = 0;
};

inline constexpr TMainMeterScale kMainMeterScales[9] = {
    {0, 130, "kHz", 0}, {0, 130, "kHz", 0}, {0, 130, "kHz", 10},
    {-35, 5, "dB", 0},  {-35, 5, "dB", 5},  {0, 15, "kHz", 1},
    {0, 10, "kHz", 1},  {0, 100, "%", 10},  {0, 90, "dBµV", 10}};

}  // namespace qv
