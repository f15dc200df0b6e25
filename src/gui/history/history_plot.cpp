/*
 * Turns one quantity's decimated points into three QCustomPlot graphs on shared axes. A min graph
 * and a max graph form the band through the max graph's channel fill, and a thicker mean line is
 * added last so it draws over the band. SetPoints inserts a NaN row wherever consecutive points
 * lie further apart than a gap, which breaks all three graphs there; HistoryGapMs derives that
 * gap. The free functions set the date-time ticker, the visible time range and a value range
 * enclosing every minimum and maximum.
 */
#include "gui/history/history_plot.h"

#include <algorithm>
#include <limits>

namespace qv {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

double Seconds(int64_t ms) { return double(ms) / 1000.0; }

QCPGraph* AddGraph(QCPAxis* x, QCPAxis* y, const QPen& pen, const QString& name) {
  QCPGraph* graph = x->parentPlot()->addGraph(x, y);
  graph->setPen(pen);
  graph->setName(name);
  // With adaptive sampling off, every point, including each NaN break, is drawn as given.
  graph->setAdaptiveSampling(false);
  return graph;
}

}  // namespace

THistoryPlot::THistoryPlot(QCPAxis* x, QCPAxis* y, const QColor& color, const QString& name) {
  QColor band = color;
  band.setAlpha(70);
  QColor edge = color;
  edge.setAlpha(110);
  min_ = AddGraph(x, y, QPen(edge), name + QStringLiteral(" min"));
  max_ = AddGraph(x, y, QPen(edge), name + QStringLiteral(" max"));
  max_->setBrush(band);
  max_->setChannelFillGraph(min_);
  mean_ = AddGraph(x, y, QPen(color, 2), name);
}

void THistoryPlot::SetPoints(const std::vector<THistoryPoint>& points, int64_t gapMs) {
  QVector<double> keys, mins, means, maxes;
  keys.reserve(qsizetype(points.size()) * 2);
  for (size_t i = 0; i < points.size(); ++i) {
    const THistoryPoint& p = points[i];
    if (i > 0 && p.TimeMs - points[i - 1].TimeMs > gapMs) {
      // A NaN point breaks the lines and the band.
      keys << Seconds(points[i - 1].TimeMs + 1);
      mins << kNan;
      means << kNan;
      maxes << kNan;
    }
    keys << Seconds(p.TimeMs);
    mins << p.Min;
    means << p.Mean;
    maxes << p.Max;
  }
  // The third argument tells setData the keys are already sorted, which holds because the points
  // come in time order.
  min_->setData(keys, mins, true);
  max_->setData(keys, maxes, true);
  mean_->setData(keys, means, true);
}

int64_t HistoryGapMs(int64_t spanMs, int columns, THistoryResolution resolution) {
  // max(1, columns) keeps a zero width from dividing by zero. E.g. 3,600,000 ms on 600 columns
  // gives 6000 ms per column; if the resolution's period is shorter, the gap is 12,000 ms.
  return 2 * std::max(spanMs / std::max(1, columns), ResolutionPeriodMs(resolution));
}

void SetUpHistoryTimeAxis(QCPAxis* x, int64_t spanMs) {
  auto ticker = qSharedPointerDynamicCast<QCPAxisTickerDateTime>(x->ticker());
  if (!ticker) {
    ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeSpec(Qt::LocalTime);
    ticker->setTickCount(6);
    x->setTicker(ticker);
  }
  constexpr int64_t kDayMs = 24 * 3600'000LL;
  ticker->setDateTimeFormat(spanMs <= kDayMs ? QStringLiteral("HH:mm")
                                             : QStringLiteral("d MMM\nHH:mm"));
}

void SetHistoryTimeRange(QCPAxis* x, int64_t fromMs, int64_t toMs) {
  SetUpHistoryTimeAxis(x, toMs - fromMs);
  x->setRange(Seconds(fromMs), Seconds(toMs));
}

void FitHistoryValueAxis(QCPAxis* y, const std::vector<THistoryPoint>& points) {
  if (points.empty()) return;
  double low = points.front().Min, high = points.front().Max;
  for (const THistoryPoint& p : points) {
    low = std::min(low, p.Min);
    high = std::max(high, p.Max);
  }
  // The margin is 8% of the spread but at least 0.5, so a flat series still gets a visible range;
  // e.g. 10..10 becomes 9.5..10.5.
  const double margin = std::max((high - low) * 0.08, 0.5);
  y->setRange(low - margin, high + margin);
}

}  // namespace qv
