// The paint area of the map view: shows the map's back buffer and forwards mouse input to it.
// Arrow keys pan the map, Home returns to its top-left corner. User-interface thread only.
#pragma once

#include <QWidget>

#include "fleet/map/map_view.h"

namespace qv {

class TMapWidget : public QWidget, public IMapView {
  Q_OBJECT

 public:
  // Pixels one arrow key press pans, in view pixels.
  static constexpr int kKeyStep = 20;

  explicit TMapWidget(QWidget* parent = nullptr);
  // Leaves its map, which may outlive it.
  ~TMapWidget() override;

  void AttachMap(TMap* map) override;
  QSize ViewSize() const override { return size(); }
  void ShowBuffer(const QImage& buffer) override;
  QPoint ToScreen(QPoint viewPoint) const override { return mapToGlobal(viewPoint); }
  void SetCursorShape(TMapCursor cursor) override;

  TMap* Map() const { return map_; }
  // What assistive technology reads as the map's value: the zoom and the selected site.
  QString AccessibleValue() const;

  QSize sizeHint() const override { return {400, 300}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TMap* map_ = nullptr;
  QString spokenValue_;
};

}  // namespace qv
