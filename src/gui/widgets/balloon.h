// TBalloon: a popup in the shape of a speech balloon — a rounded body and a
// triangular tail whose tip touches a screen point or a point on an anchor control, a 16 x 16
// icon with a bold title, and the added controls stacked below. It never takes the focus
// (a tool-tip window shown without activation), hides itself after HideDelay ms, when it is
// clicked (background, icon or title), and when its owner window is deactivated or hidden while
// HideOnDeactivate. The geometry is ArrangeBalloon's (fleet/balloon_layout.h).
// A top-level window owned by `owner` (deleted with it); UI thread only.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "fleet/balloon_layout.h"

namespace qv {

// The picture of an icon name: "INFO" is the desktop theme's dialog-information icon, or a
// drawn one when the theme has none; other names give a null pixmap. 16 x 16.
QPixmap BalloonIcon(const QString& name);

class TBalloon : public QWidget {
  Q_OBJECT

 public:
  // Hidden; tail top right, horizontal alignment 1 (centre), vertical 0 (top edge).
  explicit TBalloon(QWidget* owner = nullptr);

  // Each setter stores and arranges at once.
  void SetAnchorControl(QWidget* control);  // nullptr: the anchor point is used as set
  void SetHorzAlign(int align);             // 0 left edge, 1 centre, 2 right edge
  void SetVertAlign(int align);             // 0 top edge, 1 middle, 2 bottom edge
  void SetTailPosition(int position);       // overridden by the alignments at every Arrange
  void SetAnchorX(int x);                   // screen pixels
  void SetAnchorY(int y);
  void SetAnchor(QPoint screen);

  // Makes the balloon the control's parent; the control keeps its size (a control that was never
  // resized takes its size hint). Controls are stacked in the order they were added.
  void AddControl(QWidget* control);
  // Loads the picture of `name` (BalloonIcon); an unknown name leaves the icon as it was.
  // Returns whether the icon changed.
  bool SetIcon(const QString& name);
  void SetIcon(const QPixmap& icon);
  // The caption: shown bold next to the icon; empty hides icon and title.
  void SetTitle(const QString& title);
  QString Title() const { return windowTitle(); }

  void SetHideDelay(int ms) { hideDelay_ = ms; }  // 0: never by time; used at the next Arrange
  int HideDelay() const { return hideDelay_; }
  // ms until the balloon hides by time; -1 when it will not (no delay, or not shown).
  int HideTimeLeft() const { return hideTimer_.isActive() ? hideTimer_.remainingTime() : -1; }
  void SetHideOnDeactivate(bool hide) { hideOnDeactivate_ = hide; }
  bool HideOnDeactivate() const { return hideOnDeactivate_; }

  TBalloonStyle& Style() { return style_; }  // sizes of tail, margin, corner; then Arrange
  int TailPosition() const { return geometry_.TailPosition; }
  // The last arrangement: window on the screen, body, tail, tip, places of icon, title, controls.
  const TBalloonGeometry& Geometry() const { return geometry_; }
  QWidget* AnchorControl() const { return anchorControl_; }

  // Places everything, sizes, moves and shapes the window, restarts the hide timer, repaints.
  void Arrange();

 Q_SIGNALS:
  // The balloon hid itself: clicked, timed out or its owner lost activation.
  void Dismissed();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dismiss();
  QRegion Shape() const;

  TBalloonStyle style_;
  int tailPosition_ = tpTopRight;
  QPoint anchor_;
  QPointer<QWidget> anchorControl_;
  QLabel* icon_;
  QLabel* title_;
  std::vector<QPointer<QWidget>> controls_;
  QTimer hideTimer_;
  int hideDelay_ = 0;
  bool hideOnDeactivate_ = true;
  TBalloonGeometry geometry_;
};

}  // namespace qv
