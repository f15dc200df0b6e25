// The band analyzer's chart logic: scanned points, the shown curve (as scanned or smoothed), the
// reference level and marker cursors, station peaks with their balloons, zoom and scrolling, and
// the texts drawn over the chart. A chart widget renders it: it follows the changes reported to
// its IBandView and asks AfterDraw for the overlay every time it paints.
// Frequencies in kHz, levels in 0.01 dBµV. User-interface thread only; the clock is passed in.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "measure/band_texts.h"
#include "measure/band_zoom.h"
#include "measure/color.h"
#include "measure/series_value_at.h"

namespace qv {

// Chart layout the widget applies: margins in pixels, the bottom axis' offset at both ends,
// and the period of the repaint that keeps the clock text current.
inline constexpr int kBandMarginLeft = 1;
inline constexpr int kBandMarginTop = 20;
inline constexpr int kBandMarginRight = 10;
inline constexpr int kBandMarginBottom = 2;
inline constexpr int kBandAxisOffset = 15;
inline constexpr int kBandCursorPenWidth = 2;
inline constexpr int kBandRepaintMs = 1000;
inline constexpr int32_t kBandLevelMax = 10000;

struct TBandPoint {
  int32_t Frequency = 0;  // kHz
  int32_t Level = 0;      // 0.01 dBµV

  bool operator==(const TBandPoint&) const = default;
};

struct TPeak {
  int32_t Frequency = 0;  // kHz, the peak point's x truncated
  int32_t Level = 0;      // 0.01 dBµV, truncated
  int Index = 0;          // index of the peak point in Curve()
  bool Visible = false;

  bool operator==(const TPeak&) const = default;
};

struct TBandColors {
  TColor BandBorder = RgbColor(255, 0, 0);
  bool BandBorderVisible = true;
  TColor BandFill = RgbColor(0, 0, 255);
  bool BandFillVisible = true;               // a hidden fill is drawn fully transparent
  TColor BalloonBorder = RgbColor(0, 0, 0);  // frame and arrow
  TColor BalloonText = RgbColor(0, 0, 0);
  TColor BalloonInactive = RgbColor(255, 255, 221);
  TColor BalloonActive = RgbColor(0, 255, 0);

  bool operator==(const TBandColors&) const = default;
};

// A balloon on a peak point: multi-line text, an arrow from the point to the balloon, no
// shadow, clipped to the plot. Unless dragged it sits at the charting default place above its
// point; a dragged one keeps its vertical pixel distance from the point and is centred on it
// (width: widest line + 12 pixels, height: lines x line height + 2).
struct TBandBalloon {
  int Index = 0;      // point in Curve()
  TCurvePoint Point;  // where the arrow starts
  QStringList Lines;  // frequency, level
  bool Active = false;
  TColor Fill = 0;  // active or inactive balloon colour
  TColor Text = 0;
  TColor Border = 0;
  std::optional<int> DraggedOffset;  // pixels, negative above the point
};

// What is drawn over the plotted chart, in this order.
struct TBandOverlay {
  QString InfoLine;  // at pixel (2, 2), transparent, in the left axis grid colour
  QString RefLabel;  // cursor label of the reference level, at the plot's left edge
  double RefLevel = 0;
  QString MarkerLabel;  // cursor label of the marker, at the plot's top edge
  double MarkerFrequency = 0;
  double MarkerLevel = 0;  // the curve at the marker: dashed line from the plot's left edge
  std::optional<QString> MarkerLevelLabel;  // marker label placed to the left, at MarkerLevel
  std::optional<QString> DateTime;          // top right: x = width - text width - 5, y = 2
  std::vector<TBandBalloon> Balloons;
};

// The horizontal scroll bar along the chart's bottom edge; shown only while zoomed, when its
// height is taken from the bottom margin.
struct TBandScrollBar {
  static constexpr int kLargeStep = 100;
  static constexpr int kSmallStep = 10;
  bool Visible = false;
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Position = 0;

  bool operator==(const TBandScrollBar&) const = default;
};

// The chart widget's side. Each call reports the new state; RepaintRequested asks for a paint
// (CurveAppended implies one).
class IBandView {
 public:
  virtual ~IBandView() = default;
  virtual void CurveReplaced(std::span<const TCurvePoint> curve) = 0;
  virtual void CurveAppended(const TCurvePoint& point) = 0;
  virtual void AxesChanged(const TAxisRange& bottom, const TAxisRange& left) = 0;
  virtual void ScrollBarChanged(const TBandScrollBar& bar) = 0;
  virtual void MarkerMoved(double frequency) = 0;
  virtual void RefLevelMoved(double level) = 0;
  virtual void RepaintRequested() = 0;
};

class TBandAnalyzer {
 public:
  using TValueTextFn = std::function<QString(TBandValueKind, double)>;
  using TAxisLabelFn = std::function<QString(TBandAxis, double)>;
  using TPeakSelectedFn = std::function<void(int32_t frequencyKHz)>;

  // Range 87000..108000 kHz, levels 0..kBandLevelMax; the marker in the middle of the range,
  // the reference level in the middle of the level axis. Texts come from BandValueText and
  // BandAxisLabel until other callbacks are set.
  TBandAnalyzer();

  // Not owned; null detaches. The view is brought up to date at once.
  void SetView(IBandView* view);

  // The whole frequency range (swapped when from > to); zoom returns to 100 %.
  void SetRange(int32_t from, int32_t to);
  int32_t From() const { return from_; }
  int32_t To() const { return to_; }
  void SetLevelMax(int32_t max);
  int32_t LevelMax() const { return levelMax_; }

  // Appends one scanned point to Points, the raw series and the curve (balloon hidden) and
  // moves the marker to it.
  void AddPoint(int32_t frequency, int32_t level);
  // Empties the series, peaks, points and the info text.
  void ClearScan();
  void SetInfoText(const QString& text);
  const QString& InfoText() const { return infoText_; }
  bool HasScan() const { return !points_.empty(); }

  void SetSmooth(bool smooth);  // then RebuildCurve
  bool BandSmooth() const { return smooth_; }
  // The curve becomes the smoothed raw series (BandSmooth) or the raw series itself; every
  // balloon is hidden and every peak record released.
  void RebuildCurve();

  // 100..180 %. Ignored outside that range, when unchanged or while the curve is empty.
  void SetZoom(int percent);
  int ZoomPercent() const { return zoomPercent_; }
  void SetZoomMode(TZoomMode mode) { zoomMode_ = mode; }
  TZoomMode ZoomMode() const { return zoomMode_; }
  // The scroll bar moved (ignored while it is hidden): the shown range starts there.
  void ScrollTo(int32_t position);
  // The user dragged the chart to `wanted`; the range is kept inside [From, To].
  void PanChart(TAxisRange wanted);
  const TAxisRange& ShownRange() const { return shown_; }
  const TBandScrollBar& ScrollBar() const { return scrollBar_; }

  // The marker snaps to the nearest curve point's frequency while the curve has points.
  void MoveMarker(double frequency);
  double MarkerFrequency() const { return marker_; }
  void SetRefLevel(double level);
  double RefLevel() const { return ref_; }

  void SetTunedFrequency(int32_t frequency);
  int32_t TunedFrequency() const { return tuned_; }
  void SetShowBalloons(bool show);
  bool ShowBalloons() const { return showBalloons_; }
  void SetValuesOnCursors(bool show);
  bool ValuesOnCursors() const { return valuesOnCursors_; }
  void SetShowDateTime(bool show);
  bool ShowDateTime() const { return showDateTime_; }
  // A QLocale date-time format; the default is the system's short date, " - ", long time.
  void SetDateTimeFormat(const QString& format);
  const QString& DateTimeFormat() const { return dateTimeFormat_; }
  void SetColors(const TBandColors& colors);
  const TBandColors& Colors() const { return colors_; }

  void SetOnValueText(TValueTextFn fn);
  void SetOnAxisLabel(TAxisLabelFn fn);
  void SetOnPeakSelected(TPeakSelectedFn fn) { onPeakSelected_ = std::move(fn); }
  QString AxisLabel(TBandAxis axis, double value) const;

  // Marks every maximal run of curve points at or above the reference level as a visible peak
  // (records are found again by point index; the others become invisible) and hides every
  // balloon.
  void DetectPeaks();
  // The balloons of the visible peaks when ShowBalloons (none otherwise); the one nearest to a
  // tuned frequency within [From, To] is active.
  void ShowPeakBalloons();
  // The visible peak nearest to `frequency`; ties go to the earlier record.
  std::optional<TPeak> NearestPeak(int32_t frequency) const;

  // The overlay for one paint at local time `now`; detects the peaks and lays out the balloons.
  TBandOverlay AfterDraw(const QDateTime& now);

  // Double-click at bottom-axis value `frequency`: the nearest visible peak becomes the tuned
  // frequency and is reported to OnPeakSelected. Nothing happens without a visible peak.
  std::optional<TPeak> SelectPeakAt(double frequency);

  // The user dragged the balloon of curve point `index` to `offset` pixels from its point.
  void SetBalloonOffset(int index, int offset);

  const std::vector<TBandPoint>& Points() const { return points_; }
  const std::vector<TCurvePoint>& RawSeries() const { return raw_; }
  const std::vector<TCurvePoint>& SmoothSeries() const { return smoothed_; }
  const std::vector<TCurvePoint>& Curve() const { return curve_; }
  const std::vector<TPeak>& Peaks() const { return peaks_; }
  const std::vector<TBandBalloon>& Balloons() const { return balloons_; }

 private:
  void CurveReplaced();
  void AxesChanged();
  void ScrollBarChanged();
  void Repaint();
  double MarkerLevel() const;

  IBandView* view_ = nullptr;
  int32_t from_ = 87000;
  int32_t to_ = 108000;
  int32_t levelMax_ = kBandLevelMax;
  std::vector<TBandPoint> points_;
  std::vector<TCurvePoint> raw_;
  std::vector<TCurvePoint> smoothed_;
  std::vector<TCurvePoint> curve_;
  std::vector<TPeak> peaks_;
  std::vector<TBandBalloon> balloons_;
  std::map<int, int> balloonOffsets_;
  QString infoText_;
  bool smooth_ = false;
  bool showBalloons_ = true;
  bool valuesOnCursors_ = true;
  bool showDateTime_ = true;
  QString dateTimeFormat_;
  TBandColors colors_;
  int32_t tuned_ = 0;
  int zoomPercent_ = 100;
  TZoomMode zoomMode_ = TZoomMode::zmCenter;
  TAxisRange shown_{87000, 108000};
  TBandScrollBar scrollBar_;
  double marker_ = 97500;
  double ref_ = kBandLevelMax / 2;
  TValueTextFn valueText_;
  TAxisLabelFn axisLabel_;
  TPeakSelectedFn onPeakSelected_;
};

}  // namespace qv
