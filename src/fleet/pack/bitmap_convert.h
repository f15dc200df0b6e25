// Conversion between pictures (PNG, JPEG) and the Windows bitmap files (BMP) the map reads.
// Bitmaps written here are 24 bits per pixel, uncompressed (BI_RGB), bottom-up, with a 14-byte
// file header and a 40-byte BITMAPINFOHEADER. Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace qv {

// Largest picture converted either way, in pixels (a 24-bit bitmap of it stays below 200 MB).
inline constexpr qint64 kMaxBitmapPixels = qint64{1} << 26;

enum class BitmapStatus {
  Ok,
  Unreadable,  // not a picture in a supported format, or damaged
  TooLarge,    // more than kMaxBitmapPixels pixels
};

struct TBitmapResult {
  BitmapStatus Status = BitmapStatus::Ok;
  QString Message;    // English reason; empty when ok
  QByteArray Bitmap;  // the BMP file's bytes
};

struct TImageResult {
  BitmapStatus Status = BitmapStatus::Ok;
  QString Message;
  QImage Image;
};

// `image` as a 24-bit bottom-up BMP file; transparent pixels are blended over white.
TBitmapResult ImageToBitmap(const QImage& image);

// A PNG, JPEG or BMP file's bytes (the format is told by the content) as a 24-bit BMP file.
// JPEG orientation tags are applied; a BMP must pass the checks of BitmapToImage.
TBitmapResult PictureToBitmap(const QByteArray& picture);

// A BMP file's bytes as an image. The headers are checked first: the pixel rows must lie inside
// `bitmap` for uncompressed bitmaps; 1, 4, 8, 16, 24 and 32 bits per pixel.
TImageResult BitmapToImage(const QByteArray& bitmap);

}  // namespace qv
