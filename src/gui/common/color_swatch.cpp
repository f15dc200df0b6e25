/*
 * Builds the swatch button. SetColour resolves the colour through the palette, paints it into a
 * framed pixmap used as the icon, and records its #rrggbb name as the accessible description.
 * Choose opens QColorDialog at that colour, feeds the result back through SetColour and then emits
 * ColourChosen.
 */
#include "gui/common/color_swatch.h"

#include <QColorDialog>
#include <QPainter>

#include "paint/colors.h"

namespace qv {

TColorSwatch::TColorSwatch(const QString& caption, QWidget* parent) : QToolButton(parent) {
  setText(caption);
  setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(16, 16));
  setAutoRaise(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QToolButton::clicked, this, &TColorSwatch::Choose);
}

QSize TColorSwatch::sizeHint() const {
  const QSize hint = QToolButton::sizeHint();
  // The hint is at least 26 x 24 even when the base hint is smaller, as for an icon-only button.
  return {std::max(hint.width(), 26), std::max(hint.height(), 24)};
}

void TColorSwatch::SetColour(TColor colour, bool keepSize) {
  // A button of 40 x 30 gets a 32 x 22 glyph. This relies on size() already holding the laid-out
  // size.
  if (!keepSize) setIconSize(size() - QSize(8, 8));
  shown_ = ToQColor(colour, palette());
  QPixmap glyph(iconSize());
  glyph.fill(shown_);
  // A thin frame keeps a swatch visible in the button's own colour (the chart background).
  QPainter frame(&glyph);
  frame.setPen(palette().color(QPalette::Active, QPalette::Shadow));
  // Shrinking the rectangle by one pixel keeps the right and bottom edges of the outline inside
  // the pixmap.
  frame.drawRect(glyph.rect().adjusted(0, 0, -1, -1));
  frame.end();
  setIcon(QIcon(glyph));
  setAccessibleDescription(shown_.name());
}

TColor TColorSwatch::Colour() const { return FromQColor(shown_); }

void TColorSwatch::Choose() {
  const QColor chosen =
      QColorDialog::getColor(shown_, this, text().isEmpty() ? accessibleName() : text());
  // A cancelled dialog gives an invalid colour, which changes and emits nothing.
  if (!chosen.isValid()) return;
  SetColour(FromQColor(chosen));
  Q_EMIT ColourChosen(Colour());
}

}  // namespace qv
