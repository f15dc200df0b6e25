// One quantity's history drawn on a QCustomPlot's axes: the min-max band as a filled band behind
// the mean line, with breaks where no rows were recorded. The x axis holds seconds since the epoch,
// shown in local time. The window and the report pages draw with it alike. UI thread only; the
// graphs belong to the plot.
#pragma once

#include <QColor>
#include <vector>

#include "gui/widgets/qcustomplot_include.h"
#include "history/history_decimator.h"
#include "history/history_types.h"

namespace qv {

class THistoryPlot {
 public:
  // The mean's colour; the band is the same colour, lighter.
  THistoryPlot(QCPAxis* x, QCPAxis* y, const QColor& color, const QString& name);

  // Points in time order. A step from one point to the next longer than `gapMs` is drawn as a
  // break.
  void SetPoints(const std::vector<THistoryPoint>& points, int64_t gapMs);

  QCPGraph* Min() const { return min_; }
  QCPGraph* Mean() const { return mean_; }
  QCPGraph* Max() const { return max_; }

 private:
  QCPGraph* min_;
  QCPGraph* max_;
  QCPGraph* mean_;
};

// The step between points of a chart of `spanMs` in `columns` columns read at `resolution` beyond
// which rows are missing: two columns or two rows, whichever is longer.
int64_t HistoryGapMs(int64_t spanMs, int columns, THistoryResolution resolution);

// A date-time ticker in local time whose labels fit the span shown: times within a day, dates
// and times beyond.
void SetUpHistoryTimeAxis(QCPAxis* x, int64_t spanMs);
// Sets `x` to [fromMs, toMs) in seconds.
void SetHistoryTimeRange(QCPAxis* x, int64_t fromMs, int64_t toMs);
// Fits `y` to the points' minima and maxima with a margin; leaves it alone without points.
void FitHistoryValueAxis(QCPAxis* y, const std::vector<THistoryPoint>& points);

}  // namespace qv
