#include "fleet/map/map_item.h"

#include <QFontMetrics>
#include <cmath>

#include "paint/colors.h"

namespace qv {

void TMapItem::Changed() {
  if (OnChange) OnChange(this);
}

void TMapItem::SetX(int x) {
  if (x == x_ || x < MinX() || fixed_) return;
  x_ = x;
  Changed();
}

void TMapItem::SetY(int y) {
  if (y == y_ || y < MinY() || fixed_) return;
  y_ = y;
  Changed();
}

void TMapItem::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  Changed();
}

void TNamedMapItem::SetName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TNamedMapItem::SetColour(TColor colour) {
  if (colour == colour_) return;
  colour_ = colour;
  Changed();
}

void TNamedMapItem::SetShowLabel(bool show) {
  if (show == showLabel_) return;
  showLabel_ = show;
  Changed();
}

QRect TNamedMapItem::LabelRect(const QFont& font) const {
  if (text_.text() != name_ || textFont_ != font) {
    text_.setText(name_);
    text_.setTextFormat(Qt::PlainText);
    text_.prepare(QTransform(), font);
    textFont_ = font;
    textHeight_ = QFontMetrics(font).height();
    labelImage_ = QImage();
  }
  return QRect(kLabelOffset, kLabelOffset, int(std::ceil(text_.size().width())) + 4,
               textHeight_ + 4);
}

QSize TNamedMapItem::RenderSize(const QFont& font) const {
  if (!showLabel_) return QSize(kBoxSize, kBoxSize);
  const QRect label = LabelRect(font);
  return QSize(std::max(kBoxSize, label.right() + 1), std::max(kBoxSize, label.bottom() + 1));
}

void TNamedMapItem::Render(QPainter& painter, QPoint at, bool blink) const {
  static const QColor kWhite(255, 255, 255);
  static const QColor kBlack(0, 0, 0);
  static const QColor kRed(255, 0, 0);
  static const QColor kSelectedLabel(153, 255, 255);
  static const QColor kLabel(255, 255, 153);
  // One pen for the line to the label and the name; a blink redraws thousands of markers, so
  // every state change and fill counts.
  static const QPen kPen(kBlack, 2);
  const int x = at.x();
  const int y = at.y();
  // A 1-pixel frame is the outer fill showing around the inner one.
  painter.fillRect(x, y, kBoxSize, kBoxSize, Selected() ? kRed : kBlack);
  painter.fillRect(x + 1, y + 1, kBoxSize - 2, kBoxSize - 2, kWhite);
  if (showLabel_) {
    const QRect label = LabelRect(painter.font()).translated(x, y);
    if (painter.pen() != kPen) painter.setPen(kPen);
    painter.drawLine(x + 19, y + 19, x + kLabelOffset, y + kLabelOffset);
    // The label (frame, fill and name) is kept as a picture: drawing the text of thousands of
    // labels on every blink would take most of the redraw.
    if (labelImage_.isNull() || labelSelected_ != Selected()) {
      labelImage_ = QImage(label.size(), QImage::Format_RGB32);
      labelSelected_ = Selected();
      QPainter p(&labelImage_);
      p.fillRect(labelImage_.rect(), kBlack);
      p.fillRect(labelImage_.rect().adjusted(1, 1, -1, -1), Selected() ? kSelectedLabel : kLabel);
      p.setPen(kBlack);
      p.setFont(textFont_);
      p.drawStaticText(2, 2, text_);
    }
    painter.drawImage(label.topLeft(), labelImage_);
  }
  painter.fillRect(x + 5, y + 5, 10, 10, blink ? kWhite : ToQColor(colour_));
}

}  // namespace qv
