// The rules of the LED bar meter (TLedMatrix) without widgets: the properties,
// which cells are lit, the held peak, the zone colours, and where every cell, grid strip, scale
// tick and scale label goes for a given control size. The widget (gui/widgets/led_matrix.h)
// paints what this says. Owned by its meter; user-interface thread only.
// Lengths are pixels of the control (logical pixels), values are in the meter's own unit,
// colours 0x00BBGGRR (measure/color.h).
#pragma once

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "measure/color.h"

namespace qv {

inline constexpr TColor kLedLime = RgbColor(0, 255, 0);
inline constexpr TColor kLedDisabledGrey = 0xAAAAAA;
// The picture's transparent colour: unlit cells without the fader are left in it.
inline constexpr TColor kLedTransparent = 0xFFFFFF;
inline constexpr TColor kLedDefaultGrid = 0x02000000;  // black (a palette-relative black)

// One filled rectangle of the picture.
struct TLedFill {
  QRect Rect;
  TColor Color = 0;

  bool operator==(const TLedFill&) const = default;
};

// One scale label: text placed with its top-left corner at TopLeft, Size as measured.
struct TLedLabel {
  QString Text;
  QPoint TopLeft;
  QSize Size;

  bool operator==(const TLedLabel&) const = default;
};

// What Render draws, in drawing order: cells, then the scale (ticks, labels), then the grid.
// Tick lines include both end points (the toolkit's LineTo leaves the last pixel out, so a tick
// "from x = w + 3 to w + 9" covers w + 3 .. w + 8).
struct TLedPicture {
  std::vector<TLedFill> Cells;
  std::vector<QLine> Ticks;
  std::vector<TLedLabel> Labels;
  std::vector<TLedFill> Grid;
};

// Measures a text in the control's font (width and height in pixels).
using TTextMeasure = std::function<QSize(const QString&)>;

class TLedMatrixModel {
 public:
  TLedMatrixModel();

  // Setters store a value only when it differs and return whether the picture must be redrawn.
  bool SetEnabled(bool enabled);
  bool SetGridColor(TColor color);
  bool SetGutter(int gutter);   // pixels, < 0 taken as 0
  bool SetNumCells(int cells);  // < 1 taken as 1
  bool SetMin(double min);
  bool SetMax(double max);
  bool SetRange(double min, double max);  // both, with one recomputation of the position
  bool SetUnits(const QString& units);    // redraw only while ShowScale
  bool SetExactSize(bool exact);
  bool SetShowScale(bool show);
  bool SetShowMiddle(bool show);
  bool SetShowMiddleUnits(bool show);
  bool SetCellHeight(int pixels);
  bool SetCellWidth(int pixels);
  bool SetVertical(bool vertical);
  bool SetColorFader(bool fader);
  // Only stores the period (ms); the widget's timer takes it. Returns whether it changed.
  bool SetPeakHoldTime(int ms);

  // Ignored while disabled; stores the value clamped into [Min, Max] and sets Position to its
  // cell. Returns whether the lit cells may have changed (Position was set to another cell).
  bool SetValue(double value);
  // Lights cells 0..p (p clamped to the cells) and raises the held peak; nothing when p equals
  // the stored position. Returns whether it acted.
  bool SetPosition(int p);
  // One tick of the peak-hold timer: a peak above Position goes dark, then PeakIndex = 0.
  // Returns whether a cell went dark.
  bool PeakTick();

  void SetColorsAt(const std::vector<double>& thresholds, const std::vector<TColor>& colors);
  void SetColorAt(TColor color, double threshold);
  void SetScalesAt(double value);
  void Clear();

  // (v − Min) × CellsPerUnit rounded to the nearest integer, halves to the even neighbour.
  int CellOf(double v) const;
  // Colour of cell i: grey while disabled, else the zone whose threshold cell is at or below i.
  TColor ZoneColor(int i) const;
  // The dark look of an unlit cell: the colour at half intensity with the fader, else white
  // (transparent). The top byte is kept.
  TColor UnlitColor(TColor color) const;
  // Colour of cell i as drawn: ZoneColor if lit, else UnlitColor(ZoneColor).
  TColor CellColor(int i) const;

  // Cell length along the meter for a control of `size` (whole pixels unless ExactSize).
  double CellLength(QSize size) const;
  // The rectangle of cell i (0 at the bottom or left).
  QRect CellRect(int i, QSize size) const;
  // Everything to draw for a control of `size`; `measure` gives text sizes in its font.
  TLedPicture Layout(QSize size, const TTextMeasure& measure) const;
  // Scale label texts: "%3.1f %s" for end labels (and marks with ShowMiddleUnits), "%3.1f"
  // otherwise, with the regional decimal separator of the default QLocale.
  QString EndLabel(double v) const;
  QString MarkLabel(double v) const;
  // Left edge of a vertical meter's scale labels: after the cells, the tick and a gap of at
  // least a space, so that a tick never runs into a label's minus sign.
  int ScaleLabelLeft(const TTextMeasure& measure) const;

  bool Enabled() const { return enabled_; }
  TColor GridColor() const { return gridColor_; }
  int Gutter() const { return gutter_; }
  int NumCells() const { return numCells_; }
  double Min() const { return min_; }
  double Max() const { return max_; }
  const QString& Units() const { return units_; }
  double Value() const { return value_; }
  int Position() const { return position_; }
  bool ExactSize() const { return exactSize_; }
  bool ShowScale() const { return showScale_; }
  bool ShowMiddle() const { return showMiddle_; }
  bool ShowMiddleUnits() const { return showMiddleUnits_; }
  int CellHeight() const { return cellHeight_; }
  int CellWidth() const { return cellWidth_; }
  bool Vertical() const { return vertical_; }
  bool ColorFader() const { return colorFader_; }
  int PeakHoldTime() const { return peakHoldTime_; }
  int PeakIndex() const { return peakIndex_; }
  bool Lit(int i) const;
  const std::vector<TColor>& ZoneColors() const { return zoneColors_; }
  const std::vector<double>& Thresholds() const { return thresholds_; }
  const std::vector<double>& ScaleMarks() const { return scaleMarks_; }

 private:
  void Recompute();  // CellsPerUnit and Position from Value after NumCells, Min or Max
  void ScaleVertical(QSize size, double h, const TTextMeasure& measure, TLedPicture& out) const;
  void ScaleHorizontal(QSize size, double w, const TTextMeasure& measure, TLedPicture& out) const;
  const double* MarkOfCell(int i) const;

  bool enabled_ = true;
  TColor gridColor_ = kLedDefaultGrid;
  int gutter_ = 1;
  int numCells_ = 10;
  double min_ = 0.0;
  double max_ = 9.0;
  QString units_;
  double value_ = 0.0;
  int position_ = 0;
  bool exactSize_ = false;
  bool showScale_ = true;
  bool showMiddle_ = true;
  bool showMiddleUnits_ = false;
  int cellHeight_ = 10;
  int cellWidth_ = 10;
  bool vertical_ = true;
  bool colorFader_ = true;
  int peakHoldTime_ = 2000;

  double cellsPerUnit_ = 0;
  std::vector<bool> lit_;
  std::vector<TColor> zoneColors_{kLedLime};
  std::vector<double> thresholds_;
  std::vector<double> scaleMarks_;
  int peakIndex_ = 0;
};

// LED themes of the settings (0 "Sharp", 1 "Semi-Sharp", 2 "Semi-Clear", 3 "Clear"): the grid
// width and whether unlit cells are faded (else transparent). Other numbers: as theme 0.
struct TLedTheme {
  int Gutter = 1;
  bool ColorFader = true;
};
TLedTheme LedThemeOf(int theme);

// The scale marks SetScaleMarks puts on a meter of [min, max] every `step` units: Max becomes
// trunc(max) rounded down to a multiple of the step, marks lo + step, lo + 2·step, … below it
// (the first one even when it is not below). A step < 1 gives no marks and keeps Max.
struct TScaleMarks {
  double Max = 0;
  std::vector<double> Marks;
};
TScaleMarks ScaleMarksOf(double min, double max, int step);

}  // namespace qv
