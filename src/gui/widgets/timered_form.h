// TTimeredForm: the small modal message box that closes itself — client area
// 356 x 73, caption "Error" until set, a centred text, "OK" (default) and an optional "Cancel".
// Once shown it counts Countdown down once a second, showing "OK [n]" on the button, and
// closes with Accepted when it reaches 0; OK gives Accepted, Cancel Rejected. FitToText widens
// it to a text that does not fit. Texts come from client/frame_texts.h (translated there).
// Owned by the window that creates it (centred on it when shown); UI thread only. Prefer open()
// and the finished signal to exec() where a nested event loop would get in the way.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "client/frame_texts.h"

namespace qv {

class TTimeredForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 356;
  static constexpr int kHeight = 73;

  explicit TTimeredForm(QWidget* owner = nullptr);

  void SetText(const QString& text);  // the text of lbInfo
  QString Text() const { return info_->text(); }
  void SetCountdown(int seconds);
  int Countdown() const { return countdown_; }
  void SetCancelVisible(bool visible);
  // Widens the box to text width + 100 when its width − 50 is below the text's width.
  void FitToText();
  // Caption, text, countdown, Cancel and FitToText as the message says.
  void Apply(const TTimedMessage& message);

  QLabel* InfoLabel() const { return info_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The box width FitToText chooses for a text `textWidth` pixels wide.
  static int FittedWidth(int boxWidth, int textWidth);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Tick();
  void Layout();

  QLabel* info_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QTimer timer_;
  int countdown_ = 0;
};

}  // namespace qv
