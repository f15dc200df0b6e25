// TStatusImage: the status strip along the bottom of the device window (`StatusImage`), showing a
// qv::TStatusStrip (devicewin/status_strip.h): filled with the background colour, the text in bold
// in the foreground colour 10 pixels from the left and vertically centred, framed by a 1-pixel
// rectangle in the text colour. A blinking status swaps the two colours every 500 ms. Owned by its
// parent; UI thread only. Accessibility: a status bar whose name is the text; a name-change event
// on every new text.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include "devicewin/status_strip.h"

namespace qv {

class TStatusImage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBlinkMs = 500;
  static constexpr int kHeight = 23;
  static constexpr int kTextLeft = 10;

  // 23 pixels high, expanding in width; shows an empty aqua strip until the first SetStatus.
  explicit TStatusImage(QWidget* parent = nullptr);

  // Stops the blinking, stores the status, starts over in the normal phase and repaints; the
  // blink timer starts again only when the status blinks.
  void SetStatus(const TStatusStrip& status);
  const TStatusStrip& Status() const { return status_; }

  // The blink phase: false shows Back behind Fore, true swaps them.
  bool Phase() const { return phase_; }
  QColor FillColor() const;
  QColor TextColor() const;
  bool Blinking() const { return timer_.isActive(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TStatusStrip status_;
  bool phase_ = false;
  QTimer timer_;
};

}  // namespace qv
