/*
 * Zooming, scrolling and panning of the band chart's shown frequency range. Each function is a
 * pure calculation on [from, to] that returns a range whose Min is not above its Max.
 */
#include "measure/band_zoom.h"

#include <algorithm>
#include <utility>

namespace qv {

TAxisRange ZoomedRange(double from, double to, int percent, TZoomMode mode, double marker) {
  const double span = to - from;
  const double k = 100.0 / percent;
  double a = from + k * span;
  double b = to - k * span;
  if (mode == TZoomMode::zmMarker) {
    marker = std::clamp(marker, from, to);
    a = std::clamp(marker - span / 2 + k * span, from, to);
    b = std::clamp(marker + span / 2 - k * span, from, to);
  }
  // For percent 100..180, k is at least 0.55, so a lands above b and the swap restores the order.
  // For example, 100 gives a = to and b = from, which swap back to [from, to].
  if (b < a) std::swap(a, b);
  return {a, b};
}

TAxisRange ScrolledRange(double from, double to, TAxisRange shown, double position) {
  const double width = shown.Width();
  if (position + width > to) return {to - width, to};
  if (position < from) return {from, from + width};
  return {position, position + width};
}

TAxisRange PannedRange(double from, double to, TAxisRange wanted) {
  const double width = wanted.Width();
  if (width >= to - from) return {from, to};
  if (wanted.Min < from) return {from, from + width};
  if (wanted.Max > to) return {to - width, to};
  return wanted;
}

}  // namespace qv
