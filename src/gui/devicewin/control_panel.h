// The lower part of the device window: the frequency display with the RF and MPX level bars
// under it, the frequency entry with "SET", the six preset buttons and the preset list, and the
// six command buttons. Shows what the core says; the command buttons' clicks leave as signals
// for the window. UI thread only.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "devicewin/device_core.h"

namespace qv {

class TLedMatrix;
class TMultiDisplay;

class TControlPanel : public QWidget {
  Q_OBJECT

 public:
  TControlPanel(TDeviceCore& core, QWidget* parent = nullptr);

  void ShowDisplay();   // ccDisplay
  void ShowControls();  // ccControls
  void ShowPresets();   // ccPresets
  void ShowFreeze();    // ccFreeze
  void ApplyConfig();   // ccConfig

  TMultiDisplay* Display() const { return display_; }
  TLedMatrix* RfBar() const { return rf_; }
  TLedMatrix* MpxBar() const { return mpx_; }
  QDoubleSpinBox* FrequencyEntry() const { return freq_; }
  QPushButton* SetButton() const { return set_; }
  QPushButton* PresetButton(int index) const { return presets_[size_t(index)]; }
  QComboBox* PresetList() const { return presetList_; }
  QPushButton* FreezeButton() const { return freeze_; }
  QPushButton* ListenButton() const { return listen_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* SettingsButton() const { return settings_; }
  QPushButton* ViewMapButton() const { return viewMap_; }
  QPushButton* ConnectButton() const { return connect_; }

 Q_SIGNALS:
  void ListenClicked();
  void PrintClicked();
  void SettingsClicked();
  void ViewMapClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* Command(const QString& caption, const QIcon& icon);

  TDeviceCore& core_;
  TMultiDisplay* display_;
  TLedMatrix* rf_;
  TLedMatrix* mpx_;
  QDoubleSpinBox* freq_;
  QPushButton* set_;
  std::array<QPushButton*, kPresetButtonCount> presets_{};
  QComboBox* presetList_;
  QPushButton *freeze_, *listen_, *print_, *settings_, *viewMap_, *connect_;
  QString shownEntry_;
};

}  // namespace qv
