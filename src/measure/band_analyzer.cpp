/*
 * Holds one band scan and the state of its plot, pushing each change to an optional IBandView
 * through helpers that do nothing without a view. AddPoint appends to raw_ and curve_, and
 * RebuildCurve replaces curve_ with raw_ or its smoothed copy. Zoom, scroll and pan set shown_,
 * the visible range inside from_..to_, and the scroll bar. On each paint, AfterDraw rebuilds the
 * overlay texts, re-detects peaks against the reference level and lays out their balloons.
 */
#include "measure/band_analyzer.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "client/translation.h"
#include "measure/band_peaks.h"
#include "measure/band_smoothing.h"

namespace qv {
namespace {

// NaN gives 0, and values are clamped to the int32 range before truncation, so 1e12 gives
// 2147483647 and -3.7 gives -3.
int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(std::clamp(v, lo, hi)));
}

QString SystemDateTimeFormat() {
  const QLocale locale = QLocale::system();
  return locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" - ") +
         locale.timeFormat(QLocale::LongFormat);
}

// Indices of the points drawn in [min, max], with one neighbour outside on each side so that a
// line through the plot's edge is complete; -1 each without points.
std::pair<int, int> VisibleIndices(std::span<const TCurvePoint> curve, TAxisRange shown) {
  const int count = static_cast<int>(curve.size());
  if (count == 0) return {-1, -1};
  int first = 0;
  while (first < count - 1 && curve[static_cast<size_t>(first)].X < shown.Min) ++first;
  int last = count - 1;
  while (last > 0 && curve[static_cast<size_t>(last)].X > shown.Max) --last;
  return {std::max(first - 1, 0), std::min(last + 1, count - 1)};
}

}  // namespace

TBandAnalyzer::TBandAnalyzer()
    : dateTimeFormat_(SystemDateTimeFormat()),
      valueText_(BandValueText),
      axisLabel_(BandAxisLabel) {}

void TBandAnalyzer::SetView(IBandView* view) {
  view_ = view;
  if (view_ == nullptr) return;
  // A new view gets the whole current state replayed so it starts in sync.
  CurveReplaced();
  AxesChanged();
  ScrollBarChanged();
  view_->MarkerMoved(marker_);
  view_->RefLevelMoved(ref_);
  Repaint();
}

void TBandAnalyzer::SetRange(int32_t from, int32_t to) {
  // Reversed bounds are accepted. The view returns to the full range with zoom 100 and no scroll
  // bar.
  if (from > to) std::swap(from, to);
  from_ = from;
  to_ = to;
  zoomPercent_ = 100;
  shown_ = {static_cast<double>(from_), static_cast<double>(to_)};
  scrollBar_.Visible = false;
  AxesChanged();
  ScrollBarChanged();
  Repaint();
}

void TBandAnalyzer::SetLevelMax(int32_t max) {
  levelMax_ = max;
  AxesChanged();
  Repaint();
}

void TBandAnalyzer::AddPoint(int32_t frequency, int32_t level) {
  const TCurvePoint p{static_cast<double>(frequency), static_cast<double>(level)};
  // Only the new point is appended to curve_ and sent to the view; a smoothed curve is recomputed
  // only by RebuildCurve. The marker follows the latest point.
  points_.push_back({frequency, level});
  raw_.push_back(p);
  curve_.push_back(p);
  marker_ = p.X;
  if (view_ != nullptr) {
    view_->CurveAppended(p);
    view_->MarkerMoved(marker_);
  }
}

void TBandAnalyzer::ClearScan() {
  raw_.clear();
  smoothed_.clear();
  curve_.clear();
  peaks_.clear();
  points_.clear();
  balloons_.clear();
  balloonOffsets_.clear();
  infoText_.clear();
  CurveReplaced();
  Repaint();
}

void TBandAnalyzer::SetInfoText(const QString& text) {
  infoText_ = text;
  Repaint();
}

void TBandAnalyzer::SetSmooth(bool smooth) {
  smooth_ = smooth;
  RebuildCurve();
}

void TBandAnalyzer::RebuildCurve() {
  if (smooth_) {
    smoothed_ = SmoothBandCurve(raw_);
    curve_ = smoothed_;
  } else {
    curve_ = raw_;
  }
  // Peaks, balloons and dragged offsets are keyed by index into the old curve, so they are dropped
  // with it.
  balloons_.clear();
  balloonOffsets_.clear();
  peaks_.clear();
  CurveReplaced();
  Repaint();
}

void TBandAnalyzer::SetZoom(int percent) {
  // Ignored when out of range, unchanged or before any point exists. At kZoomMinPercent the full
  // range is shown. Otherwise ZoomedRange computes the window from the zoom mode and marker, and
  // the scroll bar starts at its truncated left edge.
  if (percent < kZoomMinPercent || percent > kZoomMaxPercent || percent == zoomPercent_ ||
      curve_.empty())
    return;
  zoomPercent_ = percent;
  if (percent == kZoomMinPercent) {
    scrollBar_.Visible = false;
    shown_ = {static_cast<double>(from_), static_cast<double>(to_)};
  } else {
    scrollBar_.Visible = true;
    scrollBar_.Min = from_;
    scrollBar_.Max = to_;
    shown_ = ZoomedRange(from_, to_, percent, zoomMode_, marker_);
    scrollBar_.Position = TruncToInt(shown_.Min);
  }
  AxesChanged();
  ScrollBarChanged();
  Repaint();
}

void TBandAnalyzer::ScrollTo(int32_t position) {
  if (!scrollBar_.Visible) return;
  // Clamped to the scroll bar's range, then ScrolledRange moves the shown window to it.
  scrollBar_.Position = std::clamp(position, scrollBar_.Min, scrollBar_.Max);
  shown_ = ScrolledRange(from_, to_, shown_, scrollBar_.Position);
  AxesChanged();
  ScrollBarChanged();
  Repaint();
}

void TBandAnalyzer::PanChart(TAxisRange wanted) {
  shown_ = PannedRange(from_, to_, wanted);
  scrollBar_.Position = TruncToInt(shown_.Min);
  AxesChanged();
  ScrollBarChanged();
  Repaint();
}

void TBandAnalyzer::MoveMarker(double frequency) {
  marker_ = frequency;
  if (!curve_.empty()) {
    // Snaps to the curve's nearest X. On a tie min_element keeps the first, so 150 between points
    // at 100 and 200 gives 100.
    const auto nearest = std::min_element(
        curve_.begin(), curve_.end(), [frequency](const TCurvePoint& a, const TCurvePoint& b) {
          return std::abs(a.X - frequency) < std::abs(b.X - frequency);
        });
    marker_ = nearest->X;
  }
  if (view_ != nullptr) view_->MarkerMoved(marker_);
  Repaint();
}

void TBandAnalyzer::SetRefLevel(double level) {
  ref_ = level;
  if (view_ != nullptr) view_->RefLevelMoved(ref_);
  Repaint();
}

void TBandAnalyzer::SetTunedFrequency(int32_t frequency) {
  tuned_ = frequency;
  Repaint();
}

void TBandAnalyzer::SetShowBalloons(bool show) {
  showBalloons_ = show;
  Repaint();
}

void TBandAnalyzer::SetValuesOnCursors(bool show) {
  valuesOnCursors_ = show;
  Repaint();
}

void TBandAnalyzer::SetShowDateTime(bool show) {
  showDateTime_ = show;
  Repaint();
}

void TBandAnalyzer::SetDateTimeFormat(const QString& format) {
  dateTimeFormat_ = format;
  Repaint();
}

void TBandAnalyzer::SetColors(const TBandColors& colors) {
  colors_ = colors;
  Repaint();
}

void TBandAnalyzer::SetOnValueText(TValueTextFn fn) {
  valueText_ = fn ? std::move(fn) : TValueTextFn(BandValueText);
  Repaint();
}

void TBandAnalyzer::SetOnAxisLabel(TAxisLabelFn fn) {
  axisLabel_ = fn ? std::move(fn) : TAxisLabelFn(BandAxisLabel);
  AxesChanged();
}

QString TBandAnalyzer::AxisLabel(TBandAxis axis, double value) const {
  return axisLabel_(axis, value);
}

void TBandAnalyzer::DetectPeaks() {
  // Known peaks are hidden, then those FindPeakIndices still reports are shown again and new ones
  // appended. Matching by curve index keeps a peak's entry while it is found.
  for (TPeak& p : peaks_) p.Visible = false;
  balloons_.clear();
  for (const int index : FindPeakIndices(curve_, ref_)) {
    const auto found = std::find_if(peaks_.begin(), peaks_.end(),
                                    [index](const TPeak& p) { return p.Index == index; });
    if (found != peaks_.end()) {
      found->Visible = true;
      continue;
    }
    const TCurvePoint& point = curve_[static_cast<size_t>(index)];
    peaks_.push_back({TruncToInt(point.X), TruncToInt(point.Y), index, true});
  }
}

void TBandAnalyzer::ShowPeakBalloons() {
  balloons_.clear();
  if (!showBalloons_) return;
  std::optional<TPeak> active;
  // The active balloon is the visible peak nearest the tuned frequency, looked for only when that
  // frequency lies within the scan range.
  if (tuned_ >= from_ && tuned_ <= to_) active = NearestPeak(tuned_);
  for (const TPeak& peak : peaks_) {
    if (!peak.Visible) continue;
    TBandBalloon b;
    b.Index = peak.Index;
    b.Point = curve_[static_cast<size_t>(peak.Index)];
    b.Lines = {valueText_(TBandValueKind::vkFrequency, peak.Frequency),
               valueText_(TBandValueKind::vkLevel, peak.Level)};
    b.Active = active.has_value() && active->Index == peak.Index;
    b.Fill = b.Active ? colors_.BalloonActive : colors_.BalloonInactive;
    b.Text = colors_.BalloonText;
    b.Border = colors_.BalloonBorder;
    // A balloon the user dragged keeps its offset as long as its peak index is unchanged.
    if (const auto offset = balloonOffsets_.find(peak.Index); offset != balloonOffsets_.end())
      b.DraggedOffset = offset->second;
    balloons_.push_back(std::move(b));
  }
}

std::optional<TPeak> TBandAnalyzer::NearestPeak(int32_t frequency) const {
  std::optional<TPeak> best;
  int64_t bestDistance = 0;
  for (const TPeak& p : peaks_) {
    if (!p.Visible) continue;
    // Distance is computed in 64 bits so the difference of two int32 frequencies cannot overflow;
    // ties keep the earlier peak.
    const int64_t distance = std::abs(int64_t{p.Frequency} - frequency);
    if (!best || distance < bestDistance) {
      best = p;
      bestDistance = distance;
    }
  }
  return best;
}

TBandOverlay TBandAnalyzer::AfterDraw(const QDateTime& now) {
  TBandOverlay o;
  const QString r = valueText_(TBandValueKind::vkLevel, ref_);
  o.InfoLine = Translate("Ref Level: ") + r;
  o.RefLevel = ref_;
  o.RefLabel = valuesOnCursors_ ? Translate("REF: ") + r : Translate("REF");

  const QString m = valueText_(TBandValueKind::vkFrequency, marker_);
  o.InfoLine += Translate(", Marker Freq: ") + m;
  o.MarkerFrequency = marker_;
  o.MarkerLabel = valuesOnCursors_ ? Translate("MKR: ") + m : Translate("MKR");

  o.MarkerLevel = MarkerLevel();
  const QString l = valueText_(TBandValueKind::vkLevel, o.MarkerLevel);
  o.InfoLine += Translate(", Marker Level: ") + l;
  if (valuesOnCursors_) o.MarkerLevelLabel = l;

  if (showDateTime_) o.DateTime = QLocale::system().toString(now, dateTimeFormat_);

  // Peaks are found on every paint so they follow the current curve and reference level; the
  // balloons need the visibility set here.
  DetectPeaks();
  ShowPeakBalloons();
  o.Balloons = balloons_;
  return o;
}

std::optional<TPeak> TBandAnalyzer::SelectPeakAt(double frequency) {
  const std::optional<TPeak> peak = NearestPeak(TruncToInt(frequency));
  if (!peak) return std::nullopt;
  // The selected peak becomes the tuned frequency, so its balloon turns active on the next paint.
  tuned_ = peak->Frequency;
  if (onPeakSelected_) onPeakSelected_(peak->Frequency);
  Repaint();
  return peak;
}

void TBandAnalyzer::SetBalloonOffset(int index, int offset) {
  balloonOffsets_[index] = offset;
  Repaint();
}

double TBandAnalyzer::MarkerLevel() const {
  // The level is taken from the visible part of the curve, with one neighbour each side, at the
  // marker frequency.
  const auto [first, last] = VisibleIndices(curve_, shown_);
  return SeriesValueAt(curve_, first, last, marker_);
}

void TBandAnalyzer::CurveReplaced() {
  if (view_ != nullptr) view_->CurveReplaced(curve_);
}

void TBandAnalyzer::AxesChanged() {
  if (view_ != nullptr) view_->AxesChanged(shown_, {0, static_cast<double>(levelMax_)});
}

void TBandAnalyzer::ScrollBarChanged() {
  if (view_ != nullptr) view_->ScrollBarChanged(scrollBar_);
}

void TBandAnalyzer::Repaint() {
  if (view_ != nullptr) view_->RepaintRequested();
}

}  // namespace qv
