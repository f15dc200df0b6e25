// TDualImage1: a two-state picture, the RDS group indicators of the device window ("GROUP
// DETECTOR"). It shows image StartIndex of its image list while on and the next one while off,
// takes the size of the list's images (30 x 30 without a list) and repaints when its state, start
// index or images change. Without a list it draws the built-in pair of GroupIndicatorImages().
// Owned by its parent; UI thread only. Accessibility: an indicator, checked while on, value
// "on"/"off"; a state event on change.
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

namespace qv {

// The built-in pictures of the group indicators, `side` pixels square: {on, off}; on is a
// lit green lamp, off a dark one.
QList<QPixmap> GroupIndicatorImages(int side = 14);

class TDualImage1 : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool on READ IsOn WRITE SetOn)

 public:
  // Off, no list, 30 x 30.
  explicit TDualImage1(QWidget* parent = nullptr);

  // The image list (copied; QList shares the pixmaps) and where the on/off pair starts in it.
  void SetImages(const QList<QPixmap>& images, int startIndex = 0);
  void SetStartIndex(int startIndex);
  int StartIndex() const { return startIndex_; }
  const QList<QPixmap>& Images() const { return images_; }

  // The `Enabled` state of the indicator: on or off.
  void SetOn(bool on);
  bool IsOn() const { return on_; }

  // The picture shown now (the built-in one at the widget's size without a list entry).
  QPixmap CurrentImage() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FitSize();

  QList<QPixmap> images_;
  int startIndex_ = 0;
  bool on_ = false;
};

}  // namespace qv
