// The grey copy of the map picture: every colour (pixel or palette entry) becomes the grey of
// R div 4 + R div 16 + G div 2 + G div 16 + B div 8 (0..251). Pure functions; any thread.
#pragma once

#include <QImage>

namespace qv {

int GrayValue(int red, int green, int blue);

// `image` in grey: indexed pictures through their colour table, 1-bit pictures unchanged, every
// other format pixel by pixel with the alpha channel kept.
QImage ToGrayscale(const QImage& image);

}  // namespace qv
