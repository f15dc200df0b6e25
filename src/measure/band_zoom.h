// The shown part of the band chart's frequency axis while zoomed, and its scrolling.
// All values in kHz; [from, to] is the whole frequency range of the chart.
#pragma once

namespace qv {

inline constexpr int kZoomMinPercent = 100;
inline constexpr int kZoomMaxPercent = 180;

enum class TZoomMode : int {
  zmCenter = 0,  // about the middle of the range
  zmMarker = 1,  // about the marker, limited to the range
};

struct TAxisRange {
  double Min = 0;
  double Max = 0;

  double Width() const { return Max - Min; }
  bool operator==(const TAxisRange&) const = default;
};

// The range shown at `percent` (100..180): with k = 100 / percent and span = to - from, the
// bounds from + k * span and to - k * span (zmCenter) or marker -/+ (span / 2 - k * span), each
// limited to [from, to] (zmMarker, a marker outside the range counts as on its nearer end); the
// lower bound is the minimum.
TAxisRange ZoomedRange(double from, double to, int percent, TZoomMode mode, double marker);

// The range after the scroll bar moved to `position`: it starts there with the width of `shown`;
// one that would end beyond `to` ends at `to`, one that would start before `from` starts there.
TAxisRange ScrolledRange(double from, double to, TAxisRange shown, double position);

// A range the user dragged the chart to, moved back inside [from, to] with its width kept
// (a range wider than [from, to] becomes [from, to]).
TAxisRange PannedRange(double from, double to, TAxisRange wanted);

}  // namespace qv
