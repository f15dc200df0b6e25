// Markers of the map view: a position in pixels of the map picture at 100 % zoom, a selection
// flag, and for TNamedMapItem a colour, a name and an optional name label. A marker reports every
// change through OnChange (installed by the list that holds it). User-interface thread only.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <functional>

#include "measure/color.h"

namespace qv {

class TMapItem {
 public:
  TMapItem() = default;
  virtual ~TMapItem() = default;
  TMapItem(const TMapItem&) = delete;
  TMapItem& operator=(const TMapItem&) = delete;

  // Smallest allowed coordinates: the marker's width and height.
  virtual int MinX() const = 0;
  virtual int MinY() const = 0;
  // A value equal to the current one, below MinX/MinY, or any change of a fixed marker, is
  // ignored; any other change fires OnChange.
  virtual void SetX(int x);
  virtual void SetY(int y);
  virtual void SetSelected(bool selected);
  // A fixed marker refuses later position changes.
  virtual void SetFixed(bool fixed) { fixed_ = fixed; }
  // Size of what Render draws, in pixels, measured with `font`.
  virtual QSize RenderSize(const QFont& font) const = 0;
  // Draws the marker with its top-left corner at `at`; `blink` is the map's blink phase.
  virtual void Render(QPainter& painter, QPoint at, bool blink) const = 0;

  int X() const { return x_; }
  int Y() const { return y_; }
  bool Selected() const { return selected_; }
  bool Fixed() const { return fixed_; }

  // Called with this marker after every change.
  std::function<void(TMapItem*)> OnChange;

 protected:
  void Changed();

 private:
  int x_ = 0;
  int y_ = 0;
  bool selected_ = false;
  bool fixed_ = false;
};

// A 20 x 20 box with a blinking inner square in Colour, and with ShowLabel a label with the name
// down and to the right of the box.
class TNamedMapItem : public TMapItem {
 public:
  static constexpr int kBoxSize = 20;
  // Offset of the label's top-left corner from the box's top-left corner.
  static constexpr int kLabelOffset = 25;

  int MinX() const override { return kBoxSize; }
  int MinY() const override { return kBoxSize; }
  QSize RenderSize(const QFont& font) const override;
  void Render(QPainter& painter, QPoint at, bool blink) const override;

  // Setting the current value does nothing; any other change fires OnChange.
  void SetName(const QString& name);
  void SetColour(TColor colour);
  void SetShowLabel(bool show);

  const QString& Name() const { return name_; }
  TColor Colour() const { return colour_; }
  bool ShowLabel() const { return showLabel_; }

 private:
  QRect LabelRect(const QFont& font) const;

  QString name_;
  // The name laid out in the font of the last rendering, and the label drawn with it (about
  // 4 KB): a blink redraws thousands of labels.
  mutable QStaticText text_;
  mutable QFont textFont_;
  mutable int textHeight_ = 0;
  mutable QImage labelImage_;
  mutable bool labelSelected_ = false;
  TColor colour_ = 0;
  bool showLabel_ = false;
};

}  // namespace qv
