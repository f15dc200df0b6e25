/*
 * Draws a 480 x 300 fallback splash picture of meter bars and a title, and runs a frameless splash
 * window that shows a stored picture with a centred status line and a version label near the
 * bottom. Setters that change what is drawn call repaint(), so the new state is painted at once
 * instead of waiting for the event loop. A single-shot timer gives delayed hiding, and HideSplash
 * stops it so an earlier HideAfter cannot hide the window later. The window is centred on its
 * screen when a picture is set and each time it is shown.
 */
#include "gui/widgets/splash.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "gui/widgets/display_sheets.h"

namespace qv {

QImage MakeSplashPicture() {
  QImage picture(480, 300, QImage::Format_RGB32);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(0x0B, 0x1E, 0x3C));
  sky.setColorAt(1, QColor(0x02, 0x06, 0x10));
  p.fillRect(picture.rect(), sky);
  // A row of meter bars rising towards the right, the program's subject.
  for (int i = 0; i < 24; ++i) {
    // Heights vary without randomness: for i = 1 the height is 20 + 27 + 2 = 49, and for i = 23 it
    // is 20 + 61 + 46 = 127. Every bar's bottom is at y = 200.
    const int h = 20 + (i * 97) % 70 + i * 2;
    // Bars 0 to 15 use the lit display colour, 16 to 19 yellow and 20 to 23 red. Every third bar
    // keeps full brightness and the rest are darkened by a factor of 1.3.
    const QColor c = i < 16 ? kDisplayLit : (i < 20 ? QColor(Qt::yellow) : QColor(Qt::red));
    // A 15-pixel step with 11-pixel bars leaves 4-pixel gaps, and the last bar ends at x = 416.
    p.fillRect(QRect(60 + i * 15, 200 - h, 11, h), c.darker(i % 3 == 0 ? 100 : 130));
  }
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 30, 480, 50), Qt::AlignCenter, QStringLiteral("QV7300 Client"));
  QFont sub = title;
  sub.setPixelSize(15);
  sub.setBold(false);
  p.setFont(sub);
  p.setPen(QColor(0xB0, 0xC8, 0xE8));
  p.drawText(QRect(0, 78, 480, 24), Qt::AlignCenter,
             QStringLiteral("Remote FM broadcast monitoring"));
  return picture;
}

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      version_(new QLabel(this)) {
  // Together with WindowDoesNotAcceptFocus, this keeps the splash from taking focus while it is
  // shown.
  setAttribute(Qt::WA_ShowWithoutActivating);
  QFont f = font();
  f.setPixelSize(13);
  f.setBold(true);
  // paintEvent draws the status line with this window font, and the version label inherits it.
  setFont(f);
  QPalette pal = version_->palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  version_->setPalette(pal);
  version_->setAlignment(Qt::AlignCenter);
  version_->hide();
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &TSplash::HideSplash);
}

void TSplash::SetPicture(const QImage& picture) {
  // copy() gives the splash its own image data, independent of the caller's image.
  picture_ = picture.copy();
  // The window takes the logical size, so a 960 x 600 image with a device pixel ratio of 2 gives a
  // 480 x 300 window.
  resize(picture_.deviceIndependentSize().toSize());
  Centre();
  repaint();
}

void TSplash::SetStatusText(const QString& text) {
  // The early return skips a synchronous repaint when the text has not changed.
  if (text == statusText_) return;
  statusText_ = text;
  setAccessibleDescription(text);
  repaint();
}

void TSplash::SetStatusTop(int y) {
  statusTop_ = y;
  repaint();
}

void TSplash::SetTextColor(const QColor& color) {
  textColor_ = color;
  repaint();
}

void TSplash::SetVersionText(const QString& text) {
  version_->setText(text);
  version_->setVisible(!text.isEmpty());
  // Called directly to place the label again, since its height comes from its size hint;
  // resizeEvent ignores its argument.
  resizeEvent(nullptr);
}

void TSplash::ShowSplash() {
  Centre();
  show();
  raise();
  repaint();
}

void TSplash::HideAfter(int ms) {
  if (ms <= 0) {
    HideSplash();
    return;
  }
  // start() restarts a running timer, so the most recent HideAfter decides when the window hides.
  hideTimer_.start(ms);
}

void TSplash::HideSplash() {
  hideTimer_.stop();
  hide();
}

void TSplash::Centre() {
  const QScreen* s = screen();
  if (!s) return;
  const QRect area = s->geometry();
  // A 480 x 300 window on a 1920 x 1080 screen at the origin moves to (720, 390).
  move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void TSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), picture_);
  if (!statusText_.isEmpty()) {
    p.setPen(textColor_);
    const int w = QFontMetrics(font()).horizontalAdvance(statusText_);
    // The x position centres the text from its measured advance; a rectangle one pixel wider than
    // that, with TextDontClip, keeps the last glyph from being cut.
    p.drawText(QRect((width() - w) / 2, statusTop_, w + 1, QFontMetrics(font()).height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, statusText_);
  }
}

void TSplash::resizeEvent(QResizeEvent*) {
  const int h = version_->sizeHint().height();
  // The label spans the full width, and its bottom edge sits 10 pixels above the window's bottom.
  version_->setGeometry(0, height() - 10 - h, width(), h);
}

}  // namespace qv
