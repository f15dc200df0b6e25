/*
 * Collects each series' points between BeginUpdate and EndUpdate and hands them over in one call:
 * x and y vectors through setData for graphs, the point list through SetPoints for areas. Series
 * indices follow the order of AddGraph and AddArea and index series_ directly, so callers must
 * stay below SeriesCount.
 */
#include "gui/charts/series_sink.h"

#include "paint/colors.h"

namespace qv {

void TSeriesSink::AddGraph(int key, QCPGraph* graph) {
  TSeries s;
  s.Key = key;
  s.Graph = graph;
  series_.push_back(std::move(s));
}

void TSeriesSink::AddArea(int key, TColoredArea* area) {
  TSeries s;
  s.Key = key;
  s.Area = area;
  series_.push_back(std::move(s));
}

void TSeriesSink::ClearSeries(int series) {
  TSeries& s = series_[size_t(series)];
  if (s.Graph) s.Graph->data()->clear();
  if (s.Area) s.Area->SetPoints({});
}

void TSeriesSink::BeginUpdate(int series) {
  TSeries& s = series_[size_t(series)];
  s.Xs.clear();
  s.Ys.clear();
  s.Points.clear();
}

void TSeriesSink::AddPoint(int series, double x, double y, TColor color) {
  TSeries& s = series_[size_t(series)];
  if (s.Graph) {
    s.Xs.push_back(x);
    s.Ys.push_back(y);
  } else {
    // For areas, kSeriesColor stands for the area's current brush colour. Graph points ignore
    // their colour.
    s.Points.push_back({x, y, color == kSeriesColor ? s.Area->brush().color() : ToQColor(color)});
  }
}

void TSeriesSink::EndUpdate(int series) {
  TSeries& s = series_[size_t(series)];
  if (s.Graph) {
    // true declares the keys already sorted, so the batch must come in ascending x.
    s.Graph->setData(s.Xs, s.Ys, true);
  } else {
    s.Area->SetPoints(std::move(s.Points));
    // Clearing the moved-from vector leaves it in a known empty state for the next batch.
    s.Points.clear();
  }
}

void TSeriesSink::SetBottomAxisRange(double lower, double upper) {
  chart_.xAxis->setRange(lower, upper);
}

}  // namespace qv
