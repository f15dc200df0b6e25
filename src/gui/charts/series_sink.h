// The measurement code's view of a chart (IChartSeriesSink) over QCustomPlot series: line graphs
// for the time chart, coloured areas for the deviation distribution. Each batch of points becomes
// one setData; the chart is repainted by its owner. UI thread only; the chart outlives the sink.
#pragma once

#include <QVector>
#include <vector>

#include "gui/charts/chart.h"
#include "gui/charts/colored_area.h"
#include "measure/chart_sink.h"

namespace qv {

class TSeriesSink : public IChartSeriesSink {
 public:
  explicit TSeriesSink(TChart& chart) : chart_(chart) {}

  // Series are numbered in the order they are added.
  void AddGraph(int key, QCPGraph* graph);
  void AddArea(int key, TColoredArea* area);

  int SeriesCount() const override { return int(series_.size()); }
  int SeriesKey(int series) const override { return series_[size_t(series)].Key; }
  void ClearSeries(int series) override;
  void BeginUpdate(int series) override;
  void AddPoint(int series, double x, double y, TColor color) override;
  void EndUpdate(int series) override;
  void SetBottomAxisRange(double lower, double upper) override;
  bool IsMonochrome() const override { return chart_.Monochrome(); }

 private:
  struct TSeries {
    int Key = 0;
    QCPGraph* Graph = nullptr;
    TColoredArea* Area = nullptr;
    QVector<double> Xs, Ys;
    std::vector<TColoredArea::TPoint> Points;
  };
  TChart& chart_;
  std::vector<TSeries> series_;
};

}  // namespace qv
