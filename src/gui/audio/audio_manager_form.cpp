/*
 * Builds the audio manager window by hand at fixed pixel positions and wires the two buttons to
 * TAudioManager. It redraws every shown value from the manager whenever the manager signals
 * Changed, and shows manager errors in a message box that does not block.
 */
#include "gui/audio/audio_manager_form.h"

#include <QIcon>
#include <QMessageBox>
#include <QShortcut>
#include <QStyle>

#include "client/translation.h"

namespace qv {
namespace {

// Shared setup of both memos: read-only, no wrapping, a vertical scroll bar always shown, and an
// accessible name for screen readers.
QPlainTextEdit* Memo(QWidget* parent, const QRect& geometry, const QString& name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setGeometry(geometry);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setAccessibleName(name);
  return memo;
}

}  // namespace

TAudioManagerForm::TAudioManagerForm(TAudioManager& manager, QWidget* parent)
    : QWidget(parent, Qt::Window), manager_(manager) {
  // No maximize button, since the window has a fixed size.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(Translate("Audio Manager"));
  setFixedSize(kWidth, kHeight);
  // The fixed geometry is laid out for an 11-pixel font.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  lbStatus_ = new QLabel(this);
  lbStatus_->setGeometry(8, 8, 262, 16);
  lbDevice_ = new QLabel(this);
  lbDevice_->setGeometry(8, 27, 262, 16);
  label1_ = new QLabel(Translate("External Links"), this);
  label1_->setGeometry(8, 54, 369, 16);
  memo2_ = Memo(this, QRect(8, 73, 369, 56), Translate("External Links"));
  label1_->setBuddy(memo2_);
  label2_ = new QLabel(Translate("Info"), this);
  label2_->setGeometry(8, 135, 369, 16);
  memo1_ = Memo(this, QRect(8, 151, 369, 98), Translate("Info"));
  label2_->setBuddy(memo1_);

  btnListen_ = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-start"),
                                                style()->standardIcon(QStyle::SP_MediaPlay)),
                               QStringLiteral("&") + Translate("Open Player"), this);
  btnListen_->setGeometry(277, 8, 100, 25);
  btnListen_->setAccessibleName(Translate("Open Player"));
  btnSettings_ =
      new QPushButton(QIcon::fromTheme(QStringLiteral("preferences-system"),
                                       style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                      QStringLiteral("&") + Translate("Settings"), this);
  btnSettings_->setGeometry(277, 39, 100, 25);
  btnSettings_->setAccessibleName(Translate("Settings"));
  // Glyphs a little smaller than usual leave room for the German captions in the 100-pixel buttons.
  btnListen_->setIconSize(QSize(14, 14));
  btnSettings_->setIconSize(QSize(14, 14));
  setTabOrder(btnListen_, btnSettings_);
  setTabOrder(btnSettings_, memo2_);
  setTabOrder(memo2_, memo1_);

  connect(btnListen_, &QPushButton::clicked, &manager_, &TAudioManager::StartPlayer);
  connect(btnSettings_, &QPushButton::clicked, &manager_, &TAudioManager::OpenSettings);
  connect(&manager_, &TAudioManager::Changed, this, &TAudioManagerForm::Refresh);
  connect(&manager_, &TAudioManager::ErrorRaised, this, &TAudioManagerForm::ShowError);
  // Escape closes the window like the close button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // Fills every field once so the window is right before the first Changed arrives.
  Refresh();
}

void TAudioManagerForm::Refresh() {
  lbStatus_->setText(manager_.StatusText());
  lbStatus_->setAccessibleName(manager_.StatusText());
  const QString device = manager_.DeviceText();
  // The device text is elided to the label width; the full text stays available as tooltip and
  // accessible name.
  lbDevice_->setText(
      lbDevice_->fontMetrics().elidedText(device, Qt::ElideRight, lbDevice_->width()));
  lbDevice_->setToolTip(device);
  lbDevice_->setAccessibleName(device);
  QString links = manager_.LinksText();
  // Line ends are normalised and outer blanks trimmed. The memo is reset only when its text really
  // differs, which keeps its scroll position on refreshes that change nothing.
  links.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  links = links.trimmed();
  if (memo2_->toPlainText() != links) memo2_->setPlainText(links);
  const QStringList& info = manager_.InfoLines();
  if (info.size() < shownInfoLines_) {
    memo1_->clear();
    shownInfoLines_ = 0;
  }
  for (; shownInfoLines_ < info.size(); ++shownInfoLines_)
    memo1_->appendPlainText(info[shownInfoLines_]);
  btnListen_->setEnabled(manager_.ListenEnabled());
}

void TAudioManagerForm::ShowError(const QString& message) {
  auto* box = new QMessageBox(QMessageBox::Critical, Translate("Audio Manager"), message,
                              QMessageBox::Ok, this);
  // open() shows the box window-modal and returns at once; WA_DeleteOnClose frees the box once it
  // is dismissed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace qv
