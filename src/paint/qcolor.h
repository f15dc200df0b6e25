// The one conversion between the program's colours (TColor, 0x00BBGGRR; top byte 0xFF: a
// system colour by its index in the low byte) and QColor. System colours become the colour of
// a palette role. Needs a QGuiApplication for the default palette; any thread that may paint.
#pragma once

#include <QColor>
#include <QPalette>

#include "measure/color.h"

namespace qv {

// True for a value that names a system colour.
constexpr bool IsSystemColor(TColor c) { return (c >> 24) == 0xFF; }

// The colour `c` shows on screen: a system colour through `palette`, any other value by its low
// 24 bits (0x02BBGGRR palette-relative values included).
QColor ToQColor(TColor c, const QPalette& palette);
// The same with the application's palette.
QColor ToQColor(TColor c);

// The plain RGB value of `c` (alpha ignored); never a system colour.
TColor FromQColor(const QColor& c);

}  // namespace qv
