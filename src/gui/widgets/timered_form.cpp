/*
 * Runs a fixed-size dialog whose OK caption and closing are driven by a one-second timer that
 * calls Tick. Tick passes countdown_ to CountdownTick and applies the countdown, close flag and
 * caption it returns. The timer runs only while the dialog is shown. Layout places the label and
 * buttons by hand from the current size and runs again when Cancel is shown or hidden or the size
 * changes. Apply sets everything from a TTimedMessage, with FitToText last so it measures the new
 * text.
 */
#include "gui/widgets/timered_form.h"

#include <QFontMetrics>
#include <QScreen>

namespace qv {

TTimeredForm::TTimeredForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      info_(new QLabel(QStringLiteral("info"), this)),
      ok_(new QPushButton(TimedBoxOkCaption(), this)),
      cancel_(new QPushButton(TimedBoxCancelCaption(), this)) {
  setWindowTitle(TimedBoxDefaultCaption());
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  setFont(f);
  info_->setAlignment(Qt::AlignCenter);
  // OK is the default button, so Enter accepts. Cancel stays hidden until SetCancelVisible(true).
  ok_->setDefault(true);
  cancel_->hide();
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TTimeredForm::Tick);
  // The size is fixed before Layout because Layout reads width() and height().
  setFixedSize(kWidth, kHeight);
  Layout();
}

void TTimeredForm::SetText(const QString& text) { info_->setText(text); }

void TTimeredForm::SetCountdown(int seconds) { countdown_ = seconds; }

void TTimeredForm::SetCancelVisible(bool visible) {
  cancel_->setVisible(visible);
  Layout();
}

int TTimeredForm::FittedWidth(int boxWidth, int textWidth) {
  // With a 356-pixel box, a 320-pixel text gives 306 < 320, so the width becomes 420; a 300-pixel
  // text leaves 356. The chosen width is never narrower than the box.
  return boxWidth - 50 < textWidth ? textWidth + 100 : boxWidth;
}

void TTimeredForm::FitToText() {
  const int textWidth = QFontMetrics(info_->font()).horizontalAdvance(info_->text());
  const int w = FittedWidth(width(), textWidth);
  // The resize reaches resizeEvent, which runs Layout again and re-centres the buttons for the new
  // width.
  if (w != width()) setFixedSize(w, height());
}

void TTimeredForm::Apply(const TTimedMessage& message) {
  setWindowTitle(message.Caption);
  SetText(message.Text);
  SetCountdown(message.Countdown);
  SetCancelVisible(message.ShowCancel);
  if (message.FitToText) FitToText();
}

void TTimeredForm::Tick() {
  const TCountdownTick tick = CountdownTick(countdown_);
  countdown_ = tick.Countdown;
  if (tick.Close) {
    timer_.stop();
    // The timer is stopped before accepting so no further tick fires; the OK caption below is
    // still updated with this tick's text.
    accept();
  }
  ok_->setText(tick.OkCaption);
}

void TTimeredForm::showEvent(QShowEvent* event) {
  // Centred on the owner window, or on the screen without one.
  const QRect over = parentWidget() ? parentWidget()->window()->frameGeometry()
                                    : (screen() ? screen()->availableGeometry() : QRect());
  // The dialog moves so that its centre lies on the owner's centre or the screen's centre; with no
  // valid area it stays where it is.
  if (over.isValid()) move(over.center() - rect().center());
  // The countdown runs while the box is shown: a box that waited to be shown still gives the
  // user its full time.
  timer_.start();
  QDialog::showEvent(event);
}

void TTimeredForm::hideEvent(QHideEvent* event) {
  timer_.stop();
  QDialog::hideEvent(event);
}

void TTimeredForm::resizeEvent(QResizeEvent* event) {
  Layout();
  QDialog::resizeEvent(event);
}

void TTimeredForm::Layout() {
  const int w = width();
  info_->setGeometry(8, 10, w - 16, 20);
  const QSize button(75, 25);
  const int y = height() - button.height() - 8;
  // isVisibleTo(this) is used instead of isVisible() so the layout is right before the dialog
  // itself is shown.
  if (cancel_->isVisibleTo(this)) {
    // At 356 x 73 the buttons sit at y = 40: OK at x = 99 and Cancel at x = 182, 8 pixels apart
    // around the centre.
    ok_->setGeometry(w / 2 - button.width() - 4, y, button.width(), button.height());
    cancel_->setGeometry(w / 2 + 4, y, button.width(), button.height());
  } else {
    ok_->setGeometry((w - button.width()) / 2, y, button.width(), button.height());
  }
}

}  // namespace qv
