#include "paint/qcolor.h"

#include <QGuiApplication>

namespace qv {
namespace {

struct TSystemRole {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// Windows system colour indexes (COLOR_SCROLLBAR = 0 .. COLOR_MENUBAR = 30) to the palette role
// that plays the same part on a Qt desktop.
TSystemRole RoleOf(int index) {
  using P = QPalette;
  switch (index) {
    case 1:   // desktop
    case 12:  // application workspace
    case 16:  // button shadow
      return {P::Active, P::Dark};
    case 2:   // active caption
    case 13:  // highlight
    case 27:  // gradient active caption
    case 29:  // menu highlight
      return {P::Active, P::Highlight};
    case 3:   // inactive caption
    case 28:  // gradient inactive caption
      return {P::Inactive, P::Highlight};
    case 5:  // window
      return {P::Active, P::Base};
    case 6:   // window frame
    case 21:  // 3D dark shadow
      return {P::Active, P::Shadow};
    case 7:  // menu text
      return {P::Active, P::WindowText};
    case 8:  // window text
      return {P::Active, P::Text};
    case 9:   // caption text
    case 14:  // highlighted text
      return {P::Active, P::HighlightedText};
    case 17:  // grey text
      return {P::Disabled, P::Text};
    case 18:  // button text
      return {P::Active, P::ButtonText};
    case 19:  // inactive caption text
      return {P::Inactive, P::HighlightedText};
    case 20:  // button highlight
      return {P::Active, P::Light};
    case 22:  // 3D light
      return {P::Active, P::Midlight};
    case 23:  // tooltip text
      return {P::Active, P::ToolTipText};
    case 24:  // tooltip background
      return {P::Active, P::ToolTipBase};
    case 26:  // hot-tracked item
      return {P::Active, P::Link};
    case 0:   // scroll bar
    case 15:  // button face
      return {P::Active, P::Button};
    default:  // menu, borders, menu bar and unknown indexes
      return {P::Active, P::Window};
  }
}

}  // namespace

QColor ToQColor(TColor c, const QPalette& palette) {
  if (IsSystemColor(c)) {
    const TSystemRole r = RoleOf(int(c & 0xFF));
    QColor colour = palette.color(r.Group, r.Role);
    colour.setAlpha(255);
    return colour;
  }
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QColor ToQColor(TColor c) { return ToQColor(c, QGuiApplication::palette()); }

TColor FromQColor(const QColor& c) {
  const QColor rgb = c.toRgb();
  return RgbColor(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

}  // namespace qv
