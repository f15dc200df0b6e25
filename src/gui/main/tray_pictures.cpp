/*
 * Draws the program's mast picture with QPainter at any size. The tray uses the 16-pixel picture
 * with its waves green or grey by phase. The window icon bundles four lit sizes as the fallback
 * behind the desktop theme's icon.
 */
#include "gui/main/tray_pictures.h"

#include <QPainter>

namespace qv {

namespace {

// A receiver mast with its waves; `lit` draws the waves in the signal colour.
QPixmap Mast(int size, bool lit) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Coordinates below are on a 16 by 16 grid scaled to the requested size.
  p.scale(size / 16.0, size / 16.0);
  p.setPen(QPen(QColor(30, 60, 110), 1.6));
  p.drawLine(QPointF(8, 6), QPointF(4.5, 15));
  p.drawLine(QPointF(8, 6), QPointF(11.5, 15));
  p.drawLine(QPointF(5.7, 12), QPointF(10.3, 12));
  p.setBrush(QColor(30, 60, 110));
  p.drawEllipse(QPointF(8, 5), 1.6, 1.6);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lit ? QColor(0, 170, 60) : QColor(150, 150, 150), 1.4));
  p.drawArc(QRectF(4, 1, 8, 8), 30 * 16, 120 * 16);
  p.drawArc(QRectF(1.5, -1.5, 13, 13), 35 * 16, 110 * 16);
  return pixmap;
}

}  // namespace

// Every phase other than 0 draws the lit picture.
QPixmap TrayPicture(int phase) { return Mast(16, phase != 0); }

QIcon ProgramIcon() {
  QIcon drawn;
  for (int size : {16, 32, 48, 64}) drawn.addPixmap(Mast(size, true));
  return QIcon::fromTheme(QStringLiteral("qv7300cl"), drawn);
}

}  // namespace qv
