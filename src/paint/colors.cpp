#include "paint/colors.h"

#include <QGuiApplication>

namespace qv {
namespace {

// Windows COLOR_* indices to the palette roles that play their part.
QPalette::ColorRole RoleOfSystemColor(int index) {
  switch (index) {
    case 0:   // COLOR_SCROLLBAR
    case 15:  // COLOR_BTNFACE
      return QPalette::Button;
    case 2:   // COLOR_ACTIVECAPTION
    case 13:  // COLOR_HIGHLIGHT
      return QPalette::Highlight;
    case 9:   // COLOR_CAPTIONTEXT
    case 14:  // COLOR_HIGHLIGHTTEXT
      return QPalette::HighlightedText;
    case 3:   // COLOR_INACTIVECAPTION
    case 12:  // COLOR_APPWORKSPACE
    case 16:  // COLOR_BTNSHADOW
      return QPalette::Mid;
    case 5:  // COLOR_WINDOW
      return QPalette::Base;
    case 6:   // COLOR_WINDOWFRAME
    case 21:  // COLOR_3DDKSHADOW
      return QPalette::Shadow;
    case 7:   // COLOR_MENUTEXT
    case 19:  // COLOR_INACTIVECAPTIONTEXT
      return QPalette::WindowText;
    case 8:  // COLOR_WINDOWTEXT
      return QPalette::Text;
    case 17:  // COLOR_GRAYTEXT
      return QPalette::PlaceholderText;
    case 18:  // COLOR_BTNTEXT
      return QPalette::ButtonText;
    case 20:  // COLOR_BTNHIGHLIGHT
      return QPalette::Light;
    case 22:  // COLOR_3DLIGHT
      return QPalette::Midlight;
    case 23:  // COLOR_INFOTEXT
      return QPalette::ToolTipText;
    case 24:  // COLOR_INFOBK
      return QPalette::ToolTipBase;
    case 26:  // COLOR_HOTLIGHT
      return QPalette::Link;
    default:  // desktop, menu, borders and the rest
      return QPalette::Window;
  }
}

}  // namespace

QColor ToQColor(TColor color, const QPalette& palette) {
  if ((color >> 24) == 0xFF)
    return palette.color(QPalette::Active, RoleOfSystemColor(color & 0xFF));
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QColor ToQColor(TColor color) { return ToQColor(color, QGuiApplication::palette()); }

TColor FromQColor(const QColor& color) {
  return RgbColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                  static_cast<uint8_t>(color.blue()));
}

}  // namespace qv
