// The "Band Analyzer" tab: the band chart and the scan controls (start, range, step, full range,
// balloons, smoothing, zoom). The controls forward to the core; their enabled states and values
// follow what the core says (ccScan, ccConfig). UI thread only.
#pragma once

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include "devicewin/device_core.h"
#include "gui/devicewin/band_chart.h"

namespace qv {

class TBandTab : public QWidget {
  Q_OBJECT

 public:
  TBandTab(TDeviceCore& core, QWidget* parent = nullptr);

  TBandChart* BandChart() const { return chart_; }
  TChart* Chart() const { return chart_->Chart(); }
  void ShowScan();     // ccScan, ccControls
  void ApplyConfig();  // ccConfig

  QPushButton* StartButton() const { return start_; }
  QDoubleSpinBox* From() const { return from_; }
  QDoubleSpinBox* To() const { return to_; }
  QSlider* Step() const { return step_; }
  QToolButton* BalloonsButton() const { return balloons_; }
  QToolButton* SmoothButton() const { return smooth_; }
  QToolButton* ZoomOutButton() const { return zoomOut_; }

 private:
  QToolButton* Tool(const QString& hint, const QIcon& icon, const QString& text = QString());

  TDeviceCore& core_;
  TBandChart* chart_;
  QPushButton* start_;
  QDoubleSpinBox* from_;
  QDoubleSpinBox* to_;
  QSlider* step_;
  QLabel* stepText_;
  QToolButton *fullRange_, *balloons_, *smooth_, *zoom100_, *zoomIn_, *zoomOut_;
};

}  // namespace qv
