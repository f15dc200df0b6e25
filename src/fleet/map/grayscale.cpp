/*
 * Converts a map picture to grey with integer weights, so each colour always maps to the same
 * grey. Palette pictures only have their colour table rewritten, and 1-bit pictures come back
 * unchanged. Every other format is converted to 32-bit RGB or ARGB and rewritten pixel by pixel,
 * keeping alpha.
 */
#include "fleet/map/grayscale.h"

namespace qv {
namespace {

QRgb GrayOf(QRgb c) {
  const int v = GrayValue(qRed(c), qGreen(c), qBlue(c));
  return qRgba(v, v, v, qAlpha(c));
}

}  // namespace

int GrayValue(int red, int green, int blue) {
  // White gives 63 + 15 + 127 + 15 + 31 = 251, and pure red gives 63 + 15 = 78.
  return red / 4 + red / 16 + green / 2 + green / 16 + blue / 8;
}

QImage ToGrayscale(const QImage& image) {
  if (image.isNull()) return image;
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      return image;
    case QImage::Format_Indexed8: {
      // The copy shares data with `image` until setColorTable detaches it, so the caller's palette
      // is left unchanged.
      QImage gray = image;
      QList<QRgb> table = gray.colorTable();
      for (QRgb& entry : table) entry = GrayOf(entry);
      gray.setColorTable(table);
      return gray;
    }
    default:
      break;
  }
  // Premultiplied pixels would round their colour through the alpha; work on plain ARGB.
  QImage gray =
      image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < gray.height(); ++y) {
    // ARGB32 and RGB32 hold one QRgb per pixel, so a scan line reads as an array of width entries.
    auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
    for (int x = 0; x < gray.width(); ++x) line[x] = GrayOf(line[x]);
  }
  return gray;
}

}  // namespace qv
