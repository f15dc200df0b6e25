// Shared pieces of the map tests: a paint area without a window and map pictures as bitmaps.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <vector>

#include "fleet/map/map_view.h"
#include "fleet/pack/bitmap_convert.h"

namespace qvtest {

// A paint area of a fixed size; screen coordinates are the view's shifted by Origin.
class FakeMapView : public qv::IMapView {
 public:
  explicit FakeMapView(QSize size) : Size(size) {}
  void AttachMap(qv::TMap* map) override { Map = map; }
  QSize ViewSize() const override { return Size; }
  void ShowBuffer(const QImage&) override { ++Shown; }
  QPoint ToScreen(QPoint p) const override { return p + Origin; }
  void SetCursorShape(qv::TMapCursor cursor) override { Cursors.push_back(cursor); }

  QSize Size;
  QPoint Origin{1000, 500};
  qv::TMap* Map = nullptr;
  int Shown = 0;
  std::vector<qv::TMapCursor> Cursors;
};

// A BMP file of one colour.
inline QByteArray PlainBitmap(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return qv::ImageToBitmap(image).Bitmap;
}

inline QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace qvtest
