// The audio manager window: shows what the relay logic (TAudioManager) says — status, current
// device, the play list addresses ("External Links"), the information lines — and forwards
// "Open Player" and "Settings" to it. A view over the program's one TAudioManager, which the main
// core owns and which outlives the window.
// A top-level window of fixed size 385 x 258; closing it only hides it. UI thread only.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "audio/audio_manager.h"

namespace qv {

class TAudioManagerForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 385;
  static constexpr int kHeight = 258;

  explicit TAudioManagerForm(TAudioManager& manager, QWidget* parent = nullptr);

  TAudioManager& Manager() { return manager_; }

  QLabel* StatusLabel() const { return lbStatus_; }
  QLabel* DeviceLabel() const { return lbDevice_; }
  QPlainTextEdit* LinksMemo() const { return memo2_; }
  QPlainTextEdit* InfoMemo() const { return memo1_; }
  QPushButton* ListenButton() const { return btnListen_; }
  QPushButton* SettingsButton() const { return btnSettings_; }

 private:
  void Refresh();
  void ShowError(const QString& message);

  TAudioManager& manager_;
  QLabel* lbStatus_;
  QLabel* lbDevice_;
  QLabel* label1_;
  QPlainTextEdit* memo2_;
  QLabel* label2_;
  QPlainTextEdit* memo1_;
  QPushButton* btnListen_;
  QPushButton* btnSettings_;
  int shownInfoLines_ = 0;
};

}  // namespace qv
