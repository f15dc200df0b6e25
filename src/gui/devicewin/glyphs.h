// The pictures on the device window's buttons and the main window's commands: from the desktop's
// icon theme where it has a fitting icon, otherwise drawn here. UI thread only.
#pragma once

#include <QIcon>

namespace qv {

enum class TGlyph {
  Freeze,
  UnFreeze,
  Listen,
  Print,
  Settings,
  ViewMap,
  Connect,
  Disconnect,
  ShowMinMax,
  HideMinMax,
  FullRange,
  Balloons,
  Smooth,
  ZoomIn,
  ZoomOut,
  Zoom100,
  View,
  GrayMap,
  ColorMap,
  Exit,
};

QIcon Glyph(TGlyph glyph);

}  // namespace qv
