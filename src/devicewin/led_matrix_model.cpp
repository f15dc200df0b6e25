/*
 * Holds the state of an LED bar meter and turns it into a description of what to paint. Setters go
 * through Store, so each reports whether anything changed. Changes to the cell count or the range
 * call Recompute, which rescales cells per unit and relights the cells from the stored value
 * through CellOf and SetPosition. SetPosition, PeakTick and Recompute share lit_, position_ and
 * peakIndex_. Layout only reads the state: it lists the cells, then the scale from ScaleVertical
 * or ScaleHorizontal, then the grid strips for one control size.
 */
#include "devicewin/led_matrix_model.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Whole pixels as the toolkit's Trunc gives them; huge values are held within int range.
int Trunc(double v) {
  // A NaN cast to int would be undefined, so NaN maps to 0. The clamp also keeps infinities and
  // huge values castable: 3e12 gives 1000000000.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9));
}

// A rectangle given by its edges, right and bottom exclusive (as the toolkit's Rect).
QRect Edges(int left, int top, int right, int bottom) {
  // Edges(0, 10, 5, 20) gives QRect(0, 10, 5, 10), which is five wide and ten high.
  return QRect(left, top, right - left, bottom - top);
}

// A vertical meter's scale tick runs from kTickStart to kTickEnd (exclusive) right of its cells.
constexpr int kTickStart = 3;
constexpr int kTickEnd = 8;
// The smallest gap in pixels between a vertical tick's end and its labels. It is used when a space
// in the control's font is narrower than this.
constexpr int kMinLabelGap = 4;

// A tick "from a to b" drawn with MoveTo/LineTo leaves the end point out.
QLine HorizontalTick(int x0, int x1, int y) { return QLine(x0, y, x1 - 1, y); }
// Both helpers turn an exclusive end into QLine's inclusive one: HorizontalTick(13, 18, y) covers
// x 13 to 17.
QLine VerticalTick(int x, int y0, int y1) { return QLine(x, y0, x, y1 - 1); }

// Writes only a differing value and reports whether it wrote. Every setter passes this result on
// as its redraw flag.
template <typename T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

TLedMatrixModel::TLedMatrixModel() {
  lit_.assign(static_cast<size_t>(numCells_), false);
  // With the defaults (10 cells over 0..9, value 0), Recompute leaves position 0 with cell 0 lit,
  // so a fresh meter already shows one cell.
  Recompute();
}

bool TLedMatrixModel::SetEnabled(bool enabled) { return Store(enabled_, enabled); }
bool TLedMatrixModel::SetGridColor(TColor color) { return Store(gridColor_, color); }
// The clamp runs before the comparison, so SetGutter(-5) on a gutter that is already 0 reports no
// change.
bool TLedMatrixModel::SetGutter(int gutter) { return Store(gutter_, std::max(0, gutter)); }
bool TLedMatrixModel::SetExactSize(bool exact) { return Store(exactSize_, exact); }
bool TLedMatrixModel::SetShowScale(bool show) { return Store(showScale_, show); }
bool TLedMatrixModel::SetShowMiddle(bool show) { return Store(showMiddle_, show); }
bool TLedMatrixModel::SetShowMiddleUnits(bool show) { return Store(showMiddleUnits_, show); }
bool TLedMatrixModel::SetCellHeight(int pixels) { return Store(cellHeight_, pixels); }
bool TLedMatrixModel::SetCellWidth(int pixels) { return Store(cellWidth_, pixels); }
bool TLedMatrixModel::SetVertical(bool vertical) { return Store(vertical_, vertical); }
bool TLedMatrixModel::SetColorFader(bool fader) { return Store(colorFader_, fader); }
bool TLedMatrixModel::SetPeakHoldTime(int ms) { return Store(peakHoldTime_, std::max(0, ms)); }

// Store runs first, so the units are kept even while the scale is hidden. Only the redraw flag
// depends on ShowScale.
bool TLedMatrixModel::SetUnits(const QString& units) { return Store(units_, units) && showScale_; }

bool TLedMatrixModel::SetNumCells(int cells) {
  // Keeping at least one cell makes numCells_ - 1 non-negative. Recompute and SetPosition need
  // that as the upper bound of their clamps.
  if (!Store(numCells_, std::max(1, cells))) return false;
  Recompute();
  return true;
}

bool TLedMatrixModel::SetMin(double min) {
  if (!Store(min_, min)) return false;
  Recompute();
  return true;
}

bool TLedMatrixModel::SetMax(double max) {
  if (!Store(max_, max)) return false;
  Recompute();
  return true;
}

bool TLedMatrixModel::SetRange(double min, double max) {
  if (min_ == min && max_ == max) return false;
  min_ = min;
  max_ = max;
  Recompute();
  return true;
}

void TLedMatrixModel::Recompute() {
  // With Min equal to Max the factor is 0, so every value falls on cell 0. For example, 120 cells
  // over -35..5 give 3 cells per unit.
  cellsPerUnit_ = max_ != min_ ? numCells_ / (max_ - min_) : 0.0;
  lit_.resize(static_cast<size_t>(numCells_), false);
  // A peak beyond a reduced cell count is pulled onto the new last cell, so that SetPosition can
  // index it.
  peakIndex_ = std::clamp(peakIndex_, 0, numCells_ - 1);
  // The stored position may lie beyond the new last cell; light the cells again in any case.
  position_ = -1;
  // value_ itself is not clamped again to the new range; SetPosition clamps the resulting cell
  // instead.
  SetPosition(CellOf(value_));
}

bool TLedMatrixModel::SetValue(double value) {
  if (!enabled_ || std::isnan(value)) return false;
  // Ordering the bounds keeps std::clamp's lo <= hi precondition when Min is above Max. On -35..5
  // with 120 cells, 40 clamps to 5 and maps to cell 120, which SetPosition then clamps to 119.
  value_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  return SetPosition(CellOf(value_));
}

bool TLedMatrixModel::SetPosition(int p) {
  // The comparison uses the unclamped p, so p = 150 against a stored 119 still relights the cells
  // and returns true.
  if (p == position_) return false;
  const int len = std::clamp(p, 0, numCells_ - 1);
  // Cells 0..len inclusive are lit, so position 3 lights four cells and cell 0 is lit whatever p
  // is.
  for (int i = 0; i < numCells_; ++i) lit_[static_cast<size_t>(i)] = i <= len;
  // Here the peak only moves up, and its cell stays lit above the bar until PeakTick. For example,
  // peak 7 with a new len of 3 lights cells 0..3 and 7.
  if (peakIndex_ < len) peakIndex_ = len;
  lit_[static_cast<size_t>(peakIndex_)] = true;
  position_ = len;
  return true;
}

bool TLedMatrixModel::PeakTick() {
  bool dark = false;
  if (peakIndex_ > position_) {
    lit_[static_cast<size_t>(peakIndex_)] = false;
    dark = true;
  }
  // The reset is unconditional, so the next SetPosition raises the peak to the top of the bar
  // again.
  peakIndex_ = 0;
  return dark;
}

void TLedMatrixModel::SetColorsAt(const std::vector<double>& thresholds,
                                  const std::vector<TColor>& colors) {
  // ZoneColor pairs threshold k with colour k + 1. Colour 0 applies below the first threshold.
  thresholds_ = thresholds;
  zoneColors_ = colors;
}

void TLedMatrixModel::SetColorAt(TColor color, double threshold) {
  thresholds_.push_back(threshold);
  zoneColors_.push_back(color);
}

void TLedMatrixModel::SetScalesAt(double value) { scaleMarks_.push_back(value); }

void TLedMatrixModel::Clear() {
  // Keeps only the base colour. An empty list stays empty, and ZoneColor then falls back to lime.
  // No redraw flag is returned.
  if (zoneColors_.size() > 1) zoneColors_.resize(1);
  thresholds_.clear();
  scaleMarks_.clear();
}

int TLedMatrixModel::CellOf(double v) const {
  // nearbyint rounds in the default mode, to nearest with halves to the even neighbour.
  const double cell = std::nearbyint((v - min_) * cellsPerUnit_);
  // NaN comes, for instance, from an infinite value times a factor of 0; it maps to cell 0.
  if (std::isnan(cell)) return 0;
  return static_cast<int>(std::clamp(cell, -1e9, 1e9));
}

TColor TLedMatrixModel::ZoneColor(int i) const {
  if (!enabled_) return kLedDisabledGrey;
  TColor color = zoneColors_.empty() ? kLedLime : zoneColors_.front();
  // The scan stops at the first threshold above i, so a lower threshold listed after a higher one
  // is never reached. On -35..5 with 120 cells, thresholds -10 and 0 (cells 75 and 105) and
  // colours lime, yellow, red make cell 80 yellow and cell 105 red.
  for (size_t k = 0; k < thresholds_.size(); ++k) {
    if (CellOf(thresholds_[k]) > i) break;
    // A threshold with no colour of its own keeps the colour of the zone before it.
    if (k + 1 < zoneColors_.size()) color = zoneColors_[k + 1];
  }
  return color;
}

TColor TLedMatrixModel::UnlitColor(TColor color) const {
  if (!colorFader_) return kLedTransparent;
  // Each channel is halved by integer division, so 255 becomes 127 (0x7F).
  return (color & 0xFF000000u) | RgbColor(RedOf(color) / 2, GreenOf(color) / 2, BlueOf(color) / 2);
}

TColor TLedMatrixModel::CellColor(int i) const {
  const TColor zone = ZoneColor(i);
  return Lit(i) ? zone : UnlitColor(zone);
}

bool TLedMatrixModel::Lit(int i) const {
  return i >= 0 && i < numCells_ && lit_[static_cast<size_t>(i)];
}

double TLedMatrixModel::CellLength(QSize size) const {
  // A control 370 pixels high with 120 cells gives 3.083, truncated to 3. The cells then fill 360
  // pixels from the bottom and leave 10 at the top.
  const double length = (vertical_ ? size.height() : size.width()) / double(numCells_);
  return exactSize_ ? length : std::trunc(length);
}

QRect TLedMatrixModel::CellRect(int i, QSize size) const {
  const double len = CellLength(size);
  const int a = Trunc(i * len);
  // b is counted from the truncated start a, so every cell spans trunc(len) pixels while the
  // starts follow i·len. With a length of 3.083, cell 12 spans 36..39 and cell 13 starts at 40.
  const int b = Trunc(a + len);
  // Vertical cells count up from the bottom edge: with H = 370 and a length of 3, cell 0 covers y
  // 367..370. The cross size comes from CellWidth or CellHeight, not from the control.
  if (vertical_) {
    const int H = size.height();
    return Edges(0, H - b, cellWidth_, H - a);
  }
  return Edges(a, 0, b, cellHeight_);
}

QString TLedMatrixModel::MarkLabel(double v) const {
  // "%3.1f": at least three characters wide, padded on the left.
  return QStringLiteral("%1").arg(QLocale().toString(v, 'f', 1), 3);
}

// Gives, for example, "-35.0 dB". With empty units the trailing space remains.
QString TLedMatrixModel::EndLabel(double v) const { return MarkLabel(v) + u' ' + units_; }

int TLedMatrixModel::ScaleLabelLeft(const TTextMeasure& measure) const {
  // The tick and the label stand on the same line: without a clear gap the tick reads as a
  // second minus sign of a negative label.
  return cellWidth_ + kTickEnd + std::max(kMinLabelGap, measure(QStringLiteral(" ")).width());
}

const double* TLedMatrixModel::MarkOfCell(int i) const {
  // Only the first mark that lands on cell i counts, so two marks rounding to the same cell give
  // one label. The pointer points into scaleMarks_.
  const auto it = std::find_if(scaleMarks_.begin(), scaleMarks_.end(),
                               [this, i](double m) { return CellOf(m) == i; });
  return it == scaleMarks_.end() ? nullptr : &*it;
}

TLedPicture TLedMatrixModel::Layout(QSize size, const TTextMeasure& measure) const {
  TLedPicture out;
  const double len = CellLength(size);
  for (int i = 0; i < numCells_; ++i) out.Cells.push_back({CellRect(i, size), CellColor(i)});

  if (showScale_) {
    if (vertical_)
      ScaleVertical(size, len, measure, out);
    else
      ScaleHorizontal(size, len, measure, out);
  }

  const int g = gutter_;
  if (g > 0) {
    if (vertical_) {
      const int H = size.height();
      const int w = cellWidth_;
      // For example, H = 370, 120 cells of 3 and gutter 1 give top 9, border strips at 9..10 and
      // 369..370, and the strip between cells 0 and 1 at 366..367.
      const int top = H - Trunc(numCells_ * len) - g;
      out.Grid.push_back({Edges(0, top, w, top + g), gridColor_});
      out.Grid.push_back({Edges(0, H - g, w, H), gridColor_});
      out.Grid.push_back({Edges(0, top, g, H), gridColor_});
      out.Grid.push_back({Edges(w - g, top, w, H), gridColor_});
      // Each separator covers the bottom g rows of the cell above the boundary.
      for (int j = 1; j < numCells_; ++j) {
        const int y = H - Trunc(j * len);
        out.Grid.push_back({Edges(0, y - g, w, y), gridColor_});
      }
    } else {
      const int k = cellHeight_;
      const int right = Trunc(numCells_ * len) + g;
      out.Grid.push_back({Edges(0, 0, right, g), gridColor_});
      out.Grid.push_back({Edges(0, k - g, right, k), gridColor_});
      out.Grid.push_back({Edges(0, 0, g, k), gridColor_});
      out.Grid.push_back({Edges(right - g, 0, right, k), gridColor_});
      // Each separator covers the first g columns of the cell to the right of the boundary.
      for (int j = 1; j < numCells_; ++j) {
        const int x = Trunc(j * len);
        out.Grid.push_back({Edges(x, 0, x + g, k), gridColor_});
      }
    }
  }
  return out;
}

void TLedMatrixModel::ScaleVertical(QSize size, double h, const TTextMeasure& measure,
                                    TLedPicture& out) const {
  const int H = size.height();
  const int w = cellWidth_;
  const int left = ScaleLabelLeft(measure);
  for (int i = 0; i < numCells_; ++i) {
    const int c = Trunc(i * h) + gutter_;
    // y is the tick's row: the cell's start moved up by the gutter and half a cell. With H = 370,
    // h = 3 and gutter 1, cell 0 gives y 368 and cell 119 gives y 11.
    const int y = H - c - Trunc(h / 2);
    if (i == 0 || i == numCells_ - 1) {
      const QString text = EndLabel(i == 0 ? min_ : max_);
      const QSize ts = measure(text);
      const int t = ts.height();
      int top;
      // For a label 13 high, at y 368 it would pass the bottom, so top becomes 357. At y 11 it
      // fits at 5. A label 26 high at y 11 would leave the top, so it starts at the cell's top
      // edge, 9.
      if (y - t / 2 < 0)
        top = Trunc(H - c - h);  // would leave the top
      else if (y + t / 2 < H)
        top = y - t / 2;
      else
        top = H - t;  // would leave the bottom
      out.Ticks.push_back(HorizontalTick(w + kTickStart, w + kTickEnd, y));
      out.Labels.push_back({text, QPoint(left, top), ts});
    }
    if (showMiddle_) {
      // A mark in the first or last cell adds a second tick and label on the same row as the end
      // label.
      if (const double* mark = MarkOfCell(i)) {
        const QString text = showMiddleUnits_ ? EndLabel(*mark) : MarkLabel(*mark);
        const QSize ts = measure(text);
        out.Ticks.push_back(HorizontalTick(w + kTickStart, w + kTickEnd, y));
        out.Labels.push_back({text, QPoint(left, y - ts.height() / 2), ts});
      }
    }
  }
}

void TLedMatrixModel::ScaleHorizontal(QSize /*size*/, double w, const TTextMeasure& measure,
                                      TLedPicture& out) const {
  const int k = cellHeight_;
  for (int i = 0; i < numCells_; ++i) {
    const int a = Trunc(i * w);
    // Every tick, the end ticks and the intermediate marks alike, sits on its cell's centre.
    const int x = a + Trunc(w / 2);
    if (i == 0) {
      const QString text = EndLabel(min_);
      out.Ticks.push_back(VerticalTick(x, k + 3, k + 9));
      out.Labels.push_back({text, QPoint(0, k + 10), measure(text)});
    } else if (i == numCells_ - 1) {
      const QString text = EndLabel(max_);
      const QSize ts = measure(text);
      out.Ticks.push_back(VerticalTick(x, k + 3, k + 9));
      // The Max label is right-aligned to its cell's right edge, so longer text extends to the
      // left.
      out.Labels.push_back({text, QPoint(Trunc(a + w - ts.width()), k + 10), ts});
    }
    if (showMiddle_) {
      if (const double* mark = MarkOfCell(i)) {
        const QString text = showMiddleUnits_ ? EndLabel(*mark) : MarkLabel(*mark);
        const QSize ts = measure(text);
        out.Ticks.push_back(VerticalTick(x, k + 3, k + 9));
        out.Labels.push_back({text, QPoint(x - ts.width() / 2, k + 10), ts});
      }
    }
  }
}

TLedTheme LedThemeOf(int theme) {
  switch (theme) {
    case 1:
      return {0, true};  // "Semi-Sharp"
    case 2:
      return {1, false};  // "Semi-Clear"
    case 3:
      return {0, false};  // "Clear"
    default:
      return {1, true};  // "Sharp" and anything else
  }
}

TScaleMarks ScaleMarksOf(double min, double max, int step) {
  // A step of 0 would never advance v, so steps under 1 return no marks and keep max unrounded.
  if (step < 1) return {max, {}};
  const auto whole = [](double v) {
    // Clamping to ±1e12 keeps the cast defined and leaves room for lo + step without overflow.
    return static_cast<long long>(std::clamp(std::trunc(v), -1e12, 1e12));
  };
  const long long lo = whole(min);
  long long hi = whole(max);
  // 0..130 with step 10 gives Max 130 and marks 10..120, and -35..5 with step 5 gives Max 5 and
  // marks -30..0. For a negative max the remainder is negative, so -7 with step 5 becomes -5.
  hi -= hi % step;  // truncating remainder, as the toolkit's mod
  TScaleMarks out{static_cast<double>(hi), {}};
  long long v = lo + step;
  // A meter has a few hundred cells at most; a mark per cell is the most anyone can see.
  constexpr size_t kMostMarks = 10000;
  // lo + step is pushed before the test, so 0..5 with step 10 (hi 0) still yields the mark 10.
  do {
    out.Marks.push_back(static_cast<double>(v));
    v += step;
  } while (v < hi && out.Marks.size() < kMostMarks);
  return out;
}

}  // namespace qv
