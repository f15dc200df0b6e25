// What the measurement code needs of a chart: its series, each with an integer key, clearing and
// filling a series in one batch, the bottom axis range, and the monochrome switch.
// A chart widget adapter implements it; used on the user-interface thread only.
#pragma once

#include "measure/color.h"

namespace qv {

// Point colour meaning "the series' own colour".
inline constexpr TColor kSeriesColor = 0x20000000;

class IChartSeriesSink {
 public:
  virtual ~IChartSeriesSink() = default;

  virtual int SeriesCount() const = 0;
  // Key of series 0 .. SeriesCount() - 1.
  virtual int SeriesKey(int series) const = 0;
  virtual void ClearSeries(int series) = 0;
  // Points added between BeginUpdate and EndUpdate are shown together.
  virtual void BeginUpdate(int series) = 0;
  // x of date-time series in seconds since the epoch of TClockTime (ChartSeconds).
  virtual void AddPoint(int series, double x, double y, TColor color) = 0;
  virtual void EndUpdate(int series) = 0;
  // Fixes the bottom axis to [lower, upper] (no automatic range).
  virtual void SetBottomAxisRange(double lower, double upper) = 0;
  virtual bool IsMonochrome() const = 0;
};

}  // namespace qv
