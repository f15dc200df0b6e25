/*
 * Shows one of two pictures for a boolean state: the list entry at startIndex for on and the next
 * entry for off. It falls back to a drawn lamp when that entry does not exist. Setters repaint
 * only on a real change, and only SetOn also sends the accessibility notifications.
 */
#include "gui/widgets/dual_image.h"

#include <QPainter>
#include <QRadialGradient>

#include "gui/widgets/widget_accessibility.h"

namespace qv {
namespace {

QPixmap Lamp(int side, bool on) {
  QPixmap lamp(side, side);
  lamp.fill(Qt::transparent);
  QPainter p(&lamp);
  p.setRenderHint(QPainter::Antialiasing);
  // The ellipse is inset by 1 pixel, so the 1-pixel outline stays inside the pixmap.
  const QRectF r(1, 1, side - 2, side - 2);
  // The gradient centre is shifted up-left by a sixth of the side to give an off-centre highlight.
  // For side 14 the radius is 8.75.
  QRadialGradient glow(r.center() - QPointF(side / 6.0, side / 6.0), side / 1.6);
  if (on) {
    glow.setColorAt(0, QColor(0xC8, 0xFF, 0xC8));
    glow.setColorAt(0.5, QColor(0x20, 0xE0, 0x20));
    glow.setColorAt(1, QColor(0x08, 0x80, 0x08));
  } else {
    glow.setColorAt(0, QColor(0x70, 0x70, 0x70));
    glow.setColorAt(1, QColor(0x30, 0x30, 0x30));
  }
  p.setBrush(glow);
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
  p.drawEllipse(r);
  return lamp;
}

}  // namespace

QList<QPixmap> GroupIndicatorImages(int side) { return {Lamp(side, true), Lamp(side, false)}; }

TDualImage1::TDualImage1(QWidget* parent) : QWidget(parent) {
  InstallWidgetAccessibility();
  FitSize();
}

void TDualImage1::SetImages(const QList<QPixmap>& images, int startIndex) {
  images_ = images;
  startIndex_ = startIndex;
  // Every SetImages call resizes the widget to the first image, replacing any size set since.
  FitSize();
  update();
}

void TDualImage1::SetStartIndex(int startIndex) {
  if (startIndex_ == startIndex) return;
  startIndex_ = startIndex;
  update();
}

void TDualImage1::SetOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  update();
  NotifyCheckedChanged(this);
  NotifyValueChanged(this, on_);
}

QSize TDualImage1::sizeHint() const {
  // The size comes from the first image, whatever startIndex is, in logical pixels so high-DPI
  // pixmaps keep their layout size.
  if (!images_.isEmpty()) return images_.front().deviceIndependentSize().toSize();
  return QSize(30, 30);
}

void TDualImage1::FitSize() { resize(sizeHint()); }

QPixmap TDualImage1::CurrentImage() const {
  // For example, startIndex 2 shows image 2 while on and image 3 while off; index 4 with a 4-image
  // list falls back to the lamp.
  const int index = startIndex_ + (on_ ? 0 : 1);
  if (index >= 0 && index < images_.size()) return images_[index];
  return Lamp(std::min(width(), height()), on_);
}

void TDualImage1::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The picture is drawn unscaled at the top-left; a widget larger than the picture leaves the
  // rest unpainted.
  p.drawPixmap(0, 0, CurrentImage());
}

}  // namespace qv
