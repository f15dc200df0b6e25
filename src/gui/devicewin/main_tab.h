// The "Main" tab: nine vertical LED meters with their caption, value, minimum and maximum
// labels, the legend and the button that shows or hides the minimum and maximum labels; a value
// balloon pops up over any label of a quantity. Shows what the core says. UI thread only.
#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "devicewin/device_core.h"

namespace qv {

class TLedMatrix;
class TValueBalloonView;

class TMainTab : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCount = kMainQuantityCount;

  TMainTab(TDeviceCore& core, QWidget* parent = nullptr);

  // The meters, labels and balloons as the core says (ccMainTab, ccBalloons).
  void ShowReadouts();
  void ShowBalloons();
  // Colour zones and LED theme from the core's settings copy (ccConfig).
  void ApplyConfig();

  TLedMatrix* Meter(int index) const { return meters_[size_t(index)]; }
  QLabel* ValueLabel(int index) const { return values_[size_t(index)]; }
  QLabel* MinLabel(int index) const { return mins_[size_t(index)]; }
  QLabel* MaxLabel(int index) const { return maxs_[size_t(index)]; }
  QToolButton* MinMaxButton() const { return minMax_; }
  TValueBalloonView* Balloon(int index) const { return balloons_[size_t(index)]; }

  // Wide enough for every column; as high as the designed meters need (the smallest: as high as
  // the shortest meters need). The meters follow the tab's height.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Widths of the meter columns in pixels: the meter with its scale, the meter's offset from the
  // column's left edge, the column; and their sum.
  struct TColumns {
    std::array<int, kMainQuantityCount> MeterWidths{};
    std::array<int, kMainQuantityCount> Offsets{};
    std::array<int, kMainQuantityCount> Widths{};
    int Total = 0;
  };

  void ToggleMinMax();
  TColumns Columns() const;
  void Arrange();

  TDeviceCore& core_;
  std::array<TLedMatrix*, kCount> meters_{};
  std::array<QLabel*, kCount> captions_{};
  std::array<QLabel*, kCount> values_{};
  std::array<QLabel*, kCount> mins_{};
  std::array<QLabel*, kCount> maxs_{};
  std::array<TValueBalloonView*, kCount> balloons_{};
  std::array<QLabel*, 3> legend_{};
  QToolButton* minMax_ = nullptr;
};

}  // namespace qv
