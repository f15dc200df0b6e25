// The "MPX Deviation" tab: the distribution chart (total, or positive and negative peaks
// mirrored about zero) with its snapping cursors and read-outs, the view buttons and the
// information line. Shows what the core's deviation view says. UI thread only.
#pragma once

#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <optional>

#include "devicewin/device_core.h"
#include "gui/charts/chart.h"
#include "gui/charts/colored_area.h"
#include "gui/charts/series_sink.h"

namespace qv {

class TDeviationTab : public QWidget {
  Q_OBJECT

 public:
  TDeviationTab(TDeviceCore& core, QWidget* parent = nullptr);

  TChart* Chart() const { return chart_; }
  // Series visibility, axis range and the information line (ccDeviation).
  void ShowDeviation();
  void ApplyConfig();
  QLabel* InfoLabel() const { return info_; }
  QRadioButton* TotalButton() const { return total_; }
  QRadioButton* PosNegButton() const { return posNeg_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DrawReadouts(QPainter& painter);
  std::optional<int> CursorNear(const QPoint& pos) const;

  TDeviceCore& core_;
  TChart* chart_;
  TSeriesSink sink_;
  std::array<TColoredArea*, 3> areas_{};  // keys 1, 2, 3
  QRadioButton* total_;
  QRadioButton* posNeg_;
  QLabel* info_;
  std::optional<int> dragged_;
};

}  // namespace qv
