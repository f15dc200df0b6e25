// The "MPX Deviation" tab as logic: the area series of the "Total" view (key 1) and of the
// "Pos/Neg" view (keys 2 and 3), the information line under the chart, the axis range and the
// cursor read-outs. The view keeps the points it loaded, so cursors work on a frozen curve, and
// forwards every point to the window's chart when one is attached. Owner thread only.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "measure/chart_sink.h"
#include "measure/clock_time.h"
#include "measure/device_collectors.h"

namespace qv {

enum class TDeviationMode { Total, PosNeg };

inline constexpr int kDeviationTotalKey = 1;
inline constexpr int kDeviationPosKey = 2;
inline constexpr int kDeviationNegKey = 3;

struct TDeviationPoint {
  double X = 0;  // kHz (negated for the negative peaks)
  double Y = 0;  // percent of values at or above x
  TColor Color = 0;

  bool operator==(const TDeviationPoint&) const = default;
};

// One cursor read-out: a dashed red horizontal line at `y` and a label box with `text`.
struct TDeviationReadout {
  int Key = 0;   // series (and cursor) the read-out belongs to
  double X = 0;  // cursor position, kHz
  double Y = 0;  // percent
  QString Text;
  bool LineToZero = false;    // the line ends at the zero bar instead of the plot's right edge
  bool LabelAtRight = false;  // the label ends 10 px left of the right edge (else starts 10 px
                              // right of the left edge)
};

using TDeviceCollectors = std::array<TValueCollector, kDeviceCollectorCount>;

class TDeviationView {
 public:
  TDeviationView();

  // The window's chart `chMPXDev` (not owned; may be none).
  void SetChart(IChartSeriesSink* chart) { chart_ = chart; }

  TDeviationMode Mode() const { return mode_; }
  // Switches the active series and cursors and writes "Total:" into the information line; the
  // caller refreshes and repaints afterwards.
  void SetMode(TDeviationMode mode);
  bool SeriesActive(int key) const;

  // Reloads the active series from collectors 0 (total), 1 and 2 (peaks) and rewrites the
  // information line with `unit` and the measure time up to `now`.
  void Refresh(const TDeviceCollectors& collectors, TClockTime now, const QString& unit);
  // The information line reads "Total:".
  void Clear();

  const QString& InfoLine() const { return info_; }
  // The bottom axis range set by the last complete refresh (0..130 or -130..130).
  std::pair<double, double> AxisRange() const { return axis_; }
  const std::vector<TDeviationPoint>& Points(int key) const;

  // Moves a cursor to the x of the point of its series nearest to `x` (the cursors snap).
  void MoveCursor(int key, double x);
  std::optional<double> CursorX(int key) const;

  // The read-outs of the active view after a repaint; cursors that do not stand on a point move
  // to `threshold` (`-threshold` for the negative side) first.
  std::vector<TDeviationReadout> Readouts(double threshold, const QString& unit);

 private:
  class TStore;
  struct TSeries {
    std::vector<TDeviationPoint> Points;
    std::optional<double> Cursor;
  };
  TSeries& Series(int key);
  const TSeries* Find(int key) const;
  std::optional<TDeviationReadout> Readout(int key, double fallbackX, const char* format,
                                           const QString& unit);

  IChartSeriesSink* chart_ = nullptr;
  TDeviationMode mode_ = TDeviationMode::Total;
  std::array<TSeries, 3> series_;
  QString info_;
  std::pair<double, double> axis_{0.0, 130.0};
};

// "hh:nn:ss" of a duration in ms, wrapping after 24 hours; negative durations read 00:00:00.
QString MeasureTimeText(int64_t ms);

}  // namespace qv
