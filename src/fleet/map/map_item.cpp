#include "fleet/map/map_item.h"

#include <QFontMetrics>
#include <cmath>

#include "paint/qcolor.h"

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
  const int x = at.x();
  const int y = at.y();
  painter.fillRect(x, y, kBoxSize, kBoxSize, kWhite);
  const QColor frame = Selected() ? kRed : kBlack;
  painter.fillRect(x, y, kBoxSize, 1, frame);
  painter.fillRect(x, y + kBoxSize - 1, kBoxSize, 1, frame);
  painter.fillRect(x, y, 1, kBoxSize, frame);
  painter.fillRect(x + kBoxSize - 1, y, 1, kBoxSize, frame);
  if (showLabel_) {
    const QRect label = LabelRect(painter.font()).translated(x, y);
    painter.setPen(QPen(kBlack, 2));
    painter.drawLine(x + 19, y + 19, x + kLabelOffset, y + kLabelOffset);
    painter.fillRect(label, Selected() ? kSelectedLabel : kLabel);
    painter.setPen(kBlack);
    painter.drawStaticText(label.left() + 2, label.top() + 2, text_);
    painter.fillRect(label.left(), label.top(), label.width(), 1, kBlack);
    painter.fillRect(label.left(), label.bottom(), label.width(), 1, kBlack);
    painter.fillRect(label.left(), label.top(), 1, label.height(), kBlack);
    painter.fillRect(label.right(), label.top(), 1, label.height(), kBlack);
  }
  painter.fillRect(x + 5, y + 5, 10, 10, blink ? kWhite : ToQColor(colour_));
}

}  // namespace qv
