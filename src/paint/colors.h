// The one place where the project's colours (measure/color.h: 0x00BBGGRR, or 0xFFnnnnnn for the
// Windows system colour with index nn) become QColor. System colours map to palette roles.
// Any thread (reads the palette it is given).
#pragma once

#include <QColor>
#include <QPalette>

#include "measure/color.h"

namespace qv {

// `color` as a QColor; a system colour takes the role of `palette` that stands for it (button
// face → Button, window text → WindowText, info background → ToolTipBase …). Only the low 24
// bits of an ordinary colour count (0x02000000 is black).
QColor ToQColor(TColor color, const QPalette& palette);
// The same with the application's palette.
QColor ToQColor(TColor color);

// The other way round, for an opaque QColor (alpha is dropped).
TColor FromQColor(const QColor& color);

}  // namespace qv
