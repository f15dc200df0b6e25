// The "RDS" tab: programme identification, service name, RadioText A and B, the flags, clock
// time, alternative frequencies, reception quality with its meter, bit error rate and the group
// detector. Shows what the core's RDS decoder says. UI thread only.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <array>

#include "devicewin/device_core.h"

namespace qv {

class TLedMatrix;
class TDualImage1;

class TRdsTab : public QWidget {
  Q_OBJECT

 public:
  TRdsTab(TDeviceCore& core, QWidget* parent = nullptr);

  // Texts, lamps, quality and the detector's visibility (ccRds).
  void ShowRds();

  QLineEdit* Ps() const { return ps_; }
  QLineEdit* RadioTextA() const { return rta_; }
  QLineEdit* RadioTextB() const { return rtb_; }
  QListWidget* AfList() const { return afList_; }
  TLedMatrix* QualityMeter() const { return quality_; }
  TDualImage1* Lamp(int type, int group) const { return lamps_[size_t(type)][size_t(group)]; }
  QGroupBox* GroupDetector() const { return detector_; }

 private:
  QLineEdit* Field(const QString& name, bool monospace = false);

  TDeviceCore& core_;
  QLineEdit *pi_, *pty_, *tp_, *ps_, *ta_, *ms_, *di_, *rta_, *rtb_;
  QLabel *piLabel_, *diAll_;
  std::array<QLineEdit*, 7> clock_{};
  QLabel *afCount_, *afMethod_, *qualityText_, *ber_;
  QListWidget* afList_;
  TLedMatrix* quality_;
  QGroupBox* detector_;
  std::array<std::array<TDualImage1*, kRdsGroupTypeCount>, 2> lamps_{};
};

}  // namespace qv
