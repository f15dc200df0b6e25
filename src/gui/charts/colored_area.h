// An area series whose every point carries its own colour: the area from the previous point to
// a point is filled in that point's colour, down to zero. Points must come in ascending x.
// Owned by its chart (QCustomPlot's plottable ownership). UI thread only.
#pragma once

#include "gui/widgets/qcustomplot_include.h"

#include <vector>

namespace qv {

class TColoredArea : public QCPAbstractPlottable {
  Q_OBJECT

 public:
  struct TPoint {
    double X = 0;
    double Y = 0;
    QColor Color;
  };

  TColoredArea(QCPAxis* keyAxis, QCPAxis* valueAxis);

  void SetPoints(std::vector<TPoint> points) { points_ = std::move(points); }
  const std::vector<TPoint>& Points() const { return points_; }
  // The colour a point is shown in (the chart's monochrome switch goes through here).
  void SetColorFilter(std::function<QColor(const QColor&)> filter) { filter_ = std::move(filter); }

  double selectTest(const QPointF& pos, bool onlySelectable,
                    QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  std::vector<TPoint> points_;
  std::function<QColor(const QColor&)> filter_;
};

}  // namespace qv
