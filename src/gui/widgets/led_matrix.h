// TLedMatrix: the LED bar meter of the device window — a row or column of cells
// lit from the low end to the value, coloured in zones, with a held peak cell, an optional scale
// and grid lines. The rules live in TLedMatrixModel (devicewin/led_matrix_model.h); this widget
// renders them into a cached picture on every change (white is transparent there, so unlit
// cells without the fader show the parent) and paint events only copy that picture.
// Disabling the widget (setEnabled(false), or a disabled parent) draws every cell grey and
// ignores SetValue until it is enabled again. Owned by its parent widget; UI thread only.
// Accessibility: a value interface (value, min, max) and a value-change event on every change.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "devicewin/led_matrix_model.h"

namespace qv {

class TLedMatrix : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double value READ Value WRITE SetValue)
  Q_PROPERTY(double minimum READ Min WRITE SetMin)
  Q_PROPERTY(double maximum READ Max WRITE SetMax)

 public:
  // 14 x 100 pixels, 10 cells from 0 to 9, vertical, lime, peak hold 2000 ms (the timer runs).
  explicit TLedMatrix(QWidget* parent = nullptr);

  // The measured value, in the meter's unit; clamped into [Min, Max]; ignored while disabled.
  void SetValue(double value);
  double Value() const { return model_.Value(); }
  // The highest lit cell, 0..NumCells−1 (SetValue sets it; a direct set lights cells 0..p).
  void SetPosition(int cell);
  int Position() const { return model_.Position(); }

  void SetMin(double min);
  void SetMax(double max);
  void SetRange(double min, double max);  // one redraw; keep Max ≠ Min
  double Min() const { return model_.Min(); }
  double Max() const { return model_.Max(); }
  void SetNumCells(int cells);
  int NumCells() const { return model_.NumCells(); }
  void SetUnits(const QString& units);  // after the scale's numbers
  void SetGridColor(TColor color);      // grid lines and frame; 0x02000000 (black) by default
  void SetGutter(int pixels);           // grid line width; 0 draws no grid
  void SetExactSize(bool exact);        // fractional cell lengths instead of whole pixels
  void SetShowScale(bool show);         // end labels and marks
  void SetShowMiddle(bool show);        // the intermediate marks
  void SetShowMiddleUnits(bool show);   // units on the intermediate marks too
  void SetCellHeight(int pixels);       // thickness of a horizontal meter's cells
  void SetCellWidth(int pixels);        // thickness of a vertical meter's cells
  void SetVertical(bool vertical);      // bottom to top; false: left to right
  void SetColorFader(bool fader);       // unlit cells at half intensity; false: transparent
  void SetPeakHoldTime(int ms);         // period of the peak-hold timer; 0: a peak stays lit

  // Colour zones: thresholds (meter units, ascending) and one colour more than thresholds.
  void SetColorsAt(const std::vector<double>& thresholds, const std::vector<TColor>& colors);
  void SetColorAt(TColor color, double threshold);  // appends one zone
  void SetScalesAt(double value);                   // appends one scale mark
  void Clear();  // first zone colour only, no thresholds, no marks

  // LED theme 0 "Sharp", 1 "Semi-Sharp", 2 "Semi-Clear", 3 "Clear" (grid and fader).
  void ApplyLedTheme(int theme);
  // Max rounded down to a multiple of `step`, marks every `step` units (SetScaleMarks).
  void SetScaleMarks(int step);

  const TLedMatrixModel& Model() const { return model_; }
  // The cached picture (rendered now if it is out of date); transparent where nothing is lit
  // without the fader. Device pixels at devicePixelRatio.
  QImage Picture();
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Changed(bool redraw);  // redraws when asked, and tells accessibility the value
  void Render();
  void PeakTick();
  void EnsurePeakTimer();

  TLedMatrixModel model_;
  QTimer peakTimer_;
  QImage picture_;
  bool upToDate_ = false;
  double reportedValue_ = 0;
};

// The free helpers, for callers that hold a meter by reference.
inline void ApplyLedTheme(TLedMatrix& meter, int theme) { meter.ApplyLedTheme(theme); }
inline void SetScaleMarks(TLedMatrix& meter, int step) { meter.SetScaleMarks(step); }

}  // namespace qv
