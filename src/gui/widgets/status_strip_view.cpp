/*
 * Paints a status strip from the stored TStatusStrip and makes it blink by flipping phase_ on a
 * repeating timer, which swaps the fill and text colours at each tick. SetStatus resets both the
 * timer and the phase, so every new status starts in the normal phase.
 */
#include "gui/widgets/status_strip_view.h"

#include <QPainter>

#include "gui/widgets/widget_accessibility.h"
#include "paint/colors.h"

namespace qv {

TStatusImage::TStatusImage(QWidget* parent) : QWidget(parent) {
  InstallWidgetAccessibility();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(kHeight);
  timer_.setInterval(kBlinkMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    phase_ = !phase_;
    update();
  });
}

QSize TStatusImage::sizeHint() const { return QSize(776, kHeight); }

void TStatusImage::SetStatus(const TStatusStrip& status) {
  // The timer is stopped before the new status is stored, so a tick left over from the old status
  // cannot flip the new one's phase.
  timer_.stop();
  const bool newText = status.Text != status_.Text;
  status_ = status;
  phase_ = false;
  update();
  if (status_.Blink) timer_.start();
  // A name-change event goes out only when the text differs, so resending the same text in new
  // colours raises no event.
  if (newText) NotifyNameChanged(this);
}

QColor TStatusImage::FillColor() const {
  return ToQColor(phase_ ? status_.Fore : status_.Back, palette());
}

QColor TStatusImage::TextColor() const {
  return ToQColor(phase_ ? status_.Back : status_.Fore, palette());
}

void TStatusImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FillColor());
  const QColor ink = TextColor();
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(ink);
  p.drawText(rect().adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, status_.Text);
  p.setPen(QPen(ink, 0));
  p.setBrush(Qt::NoBrush);
  // The rectangle is shrunk by one pixel so that the cosmetic (width 0) pen draws the frame inside
  // the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qv
