// TMultiDisplay: the frequency read-out of the device window — five seven-segment
// digits with a decimal point in MHz, the stereo rings and the RDS symbol, lit green while the
// widget is enabled and grey while it is disabled. The widget is the picture control the
// display is attached to (`imgDisplay`, 182 x 51, black); the read-out sits at Origin (3, 4, as
// the device window attaches it). The frame choice is TMultiDisplayModel's
// (devicewin/multi_display_model.h); the widget copies frames out of the sheets of
// display_sheets.h into one bitmap per display and paints those.
// Owned by its parent; UI thread only. Accessibility: the text "98.10 MHz, stereo, RDS".
#pragma once

#include <QImage>
#include <QWidget>

#include "devicewin/multi_display_model.h"

namespace qv {

class TMultiDisplay : public QWidget {
  Q_OBJECT

 public:
  // 182 x 51, showing 87.00 MHz (the device window's first frequency), stereo and RDS off.
  explicit TMultiDisplay(QWidget* parent = nullptr);

  // kHz; shown as MHz with two decimals (the last kHz digit is dropped). Redraws every time.
  void SetFrequency(int kHz);
  int Frequency() const { return model_.Frequency(); }
  void SetStereo(bool on);
  void SetRds(bool on);
  bool IsStereo() const { return model_.IsStereo(); }
  bool IsRds() const { return model_.IsRds(); }
  // Lit or grey follows the widget's enabled state (setEnabled).

  // Where the read-out is attached inside the widget (AttachTo's x, y).
  void SetOrigin(QPoint origin);
  QPoint Origin() const { return origin_; }

  // What the read-out says: "98.10 MHz", then ", stereo", ", RDS".
  QString Text() const { return model_.Text(); }
  const TMultiDisplayModel& Model() const { return model_; }
  QSize sizeHint() const override { return QSize(182, 51); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct TDisplayPicture {
    QImage Sheet;
    QImage Bitmap;
  };
  static void Compose(const TADisplayModel& display, TDisplayPicture& picture);
  void Refresh(bool freq, bool stereo, bool rds);

  TMultiDisplayModel model_;
  TDisplayPicture freq_, stereo_, rds_;
  QPoint origin_{3, 4};
  QString reportedText_;
};

}  // namespace qv
