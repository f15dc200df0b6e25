// The band analyzer's chart: renders a TBandAnalyzer (curve, axes, cursors, overlay texts and
// peak balloons) and forwards the user's actions to it: dragging the marker, the reference
// level, a balloon or the chart, the scroll bar while zoomed, and a double-click on a station.
// UI thread only; the analyzer outlives the chart.
#pragma once

#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "gui/charts/chart.h"
#include "measure/band_analyzer.h"

namespace qv {

class TBandChart : public QWidget, public IBandView {
  Q_OBJECT

 public:
  TBandChart(TBandAnalyzer& analyzer, QWidget* parent = nullptr);
  ~TBandChart() override;

  TChart* Chart() const { return chart_; }
  QScrollBar* ScrollBar() const { return scroll_; }
  // Curve colours from the analyzer, chart colours from the settings.
  void ApplyColors(const std::array<TVisualItem, kVisualCount>& visuals);
  // Pixel rectangles of the balloons drawn last (for tests and dragging).
  const std::vector<std::pair<int, QRect>>& BalloonRects() const { return balloonRects_; }

  void CurveReplaced(std::span<const TCurvePoint> curve) override;
  void CurveAppended(const TCurvePoint& point) override;
  void AxesChanged(const TAxisRange& bottom, const TAxisRange& left) override;
  void ScrollBarChanged(const TBandScrollBar& bar) override;
  void MarkerMoved(double frequency) override;
  void RefLevelMoved(double level) override;
  void RepaintRequested() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TDrag { None, Marker, Ref, Balloon, Pan };
  void DrawOverlay(QPainter& painter);
  void DrawBalloons(QPainter& painter, const TBandOverlay& overlay);
  void SetBottomRange();
  TDrag HitTest(const QPoint& pos, int* balloon) const;

  TBandAnalyzer& analyzer_;
  TChart* chart_;
  QCPGraph* curve_;
  QScrollBar* scroll_;
  QTimer repaint_;
  TAxisRange bottom_{87000, 108000};
  double marker_ = 0;
  double ref_ = 0;
  bool updatingScroll_ = false;
  TDrag drag_ = TDrag::None;
  int dragBalloon_ = -1;
  QPoint dragStart_;
  TAxisRange panStart_;
  std::vector<std::pair<int, QRect>> balloonRects_;
};

}  // namespace qv
