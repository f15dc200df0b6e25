/*
 * Converts between in-memory pictures and 24-bit Windows bitmap files, with a pixel limit in both
 * directions. PictureToBitmap tells the format from the content. It sends BMP input through
 * BitmapToImage so that the headers are checked first, and checks the declared size of other
 * formats before decoding. Every decoded image then goes to ImageToBitmap, which writes the
 * headers and rows by hand. BitmapToImage checks the headers against the byte count before Qt's
 * reader decodes anything, and every reader gets the same allocation limit, derived from
 * kMaxBitmapPixels.
 */
#include "fleet/pack/bitmap_convert.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace qv {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kDefaultDotsPerMeter = 2835;  // 72 dots per inch
// Codes of the info header's compression field at offset 30.
constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiRle8 = 1;
constexpr quint32 kBiRle4 = 2;
constexpr quint32 kBiBitfields = 3;
// Enough for kMaxBitmapPixels at 32 bits per pixel, in MB.
constexpr int kAllocationLimitMb = static_cast<int>(kMaxBitmapPixels * 4 / (1024 * 1024)) + 1;

// Little-endian store with no bounds check; callers size the buffer first, at least the 54 header
// bytes here.
template <class T>
void Put(QByteArray& out, qsizetype at, T value) {
  qToLittleEndian(value, out.data() + at);
}

// Little-endian load with no bounds check; BitmapToImage reads only offsets that its size checks
// have already covered.
template <class T>
T Get(const QByteArray& in, qsizetype at) {
  return qFromLittleEndian<T>(in.constData() + at);
}

QString TooLargeText(qint64 width, qint64 height) {
  return QStringLiteral("the picture has %1 x %2 pixels, more than %3")
      .arg(width)
      .arg(height)
      .arg(kMaxBitmapPixels);
}

// Builds an error result of either result type; the payload stays default, an empty bitmap or a
// null image.
template <class R>
R Failure(BitmapStatus status, QString message) {
  R result;
  result.Status = status;
  result.Message = std::move(message);
  return result;
}

}  // namespace

TBitmapResult ImageToBitmap(const QImage& image) {
  if (image.isNull()) return Failure<TBitmapResult>(BitmapStatus::Unreadable, "empty picture");
  const qint64 width = image.width();
  const qint64 height = image.height();
  // The product is taken in 64 bits: 8192 x 8192 is exactly kMaxBitmapPixels and passes, while
  // 8193 x 8192 is refused.
  if (width * height > kMaxBitmapPixels) {
    return Failure<TBitmapResult>(BitmapStatus::TooLarge, TooLargeText(width, height));
  }
  // Both formats hold one 32-bit QRgb per pixel, so scan lines can be read as QRgb arrays below.
  // Premultiplied channels never exceed alpha, so the blend stays within 255.
  const QImage source = image.convertToFormat(
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const qint64 stride = (width * 3 + 3) & ~qint64{3};
  const qint64 pixelBytes = stride * height;
  const qint64 offset = kFileHeaderSize + kInfoHeaderSize;

  TBitmapResult result;
  QByteArray& out = result.Bitmap;
  // Zero-filled, so header fields not set below, and each row's padding bytes, stay 0.
  out = QByteArray(static_cast<qsizetype>(offset + pixelBytes), '\0');
  out[0] = 'B';
  out[1] = 'M';
  Put<quint32>(out, 2, static_cast<quint32>(out.size()));
  Put<quint32>(out, 10, static_cast<quint32>(offset));
  Put<quint32>(out, 14, kInfoHeaderSize);
  Put<qint32>(out, 18, static_cast<qint32>(width));
  // A positive height marks the rows as stored bottom-up.
  Put<qint32>(out, 22, static_cast<qint32>(height));
  // Offset 26 is the plane count, 28 the bits per pixel.
  Put<quint16>(out, 26, 1);
  Put<quint16>(out, 28, 24);
  Put<quint32>(out, 30, kBiRgb);
  Put<quint32>(out, 34, static_cast<quint32>(pixelBytes));
  // An image with no resolution reports 0 or less and gets 72 dpi instead.
  const int dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : kDefaultDotsPerMeter;
  const int dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : kDefaultDotsPerMeter;
  Put<qint32>(out, 38, dpmX);
  Put<qint32>(out, 42, dpmY);

  auto* row = reinterpret_cast<uchar*>(out.data() + offset);
  // The last image row is written first, matching the positive height in the header.
  for (qint64 y = height - 1; y >= 0; --y, row += stride) {
    const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(y)));
    uchar* at = row;
    for (qint64 x = 0; x < width; ++x) {
      // Premultiplied over white: colour + (255 - alpha); opaque pixels stay as they are.
      const QRgb p = pixels[x];
      // Bytes go out as blue, green, red, the pixel byte order of 24-bit bitmaps.
      const int white = 255 - qAlpha(p);
      *at++ = static_cast<uchar>(qBlue(p) + white);
      *at++ = static_cast<uchar>(qGreen(p) + white);
      *at++ = static_cast<uchar>(qRed(p) + white);
    }
  }
  return result;
}

TBitmapResult PictureToBitmap(const QByteArray& picture) {
  QBuffer buffer;
  buffer.setData(picture);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The limit is in megabytes: 2^26 pixels at 4 bytes is 256 MB, plus 1 gives 257.
  reader.setAllocationLimit(kAllocationLimitMb);
  // Applies JPEG orientation tags, so the image comes out in its intended orientation.
  reader.setAutoTransform(true);
  // No format was given to the reader, so it is told from the bytes themselves.
  const QByteArray format = reader.format();
  if (format != "png" && format != "jpeg" && format != "bmp") {
    return Failure<TBitmapResult>(BitmapStatus::Unreadable, "not a PNG, JPEG or BMP picture");
  }
  if (format == "bmp") {
    // Qt's reader fills in the rows a cut bitmap lacks, so a few bytes claiming millions of
    // pixels would pass; the map's own checks refuse such a file.
    TImageResult image = BitmapToImage(picture);
    if (image.Status != BitmapStatus::Ok)
      return Failure<TBitmapResult>(image.Status, std::move(image.Message));
    return ImageToBitmap(image.Image);
  }
  // The size is checked before read() decodes, so an oversized PNG or JPEG is refused without
  // being decoded.
  const QSize size = reader.size();
  if (qint64{size.width()} * size.height() > kMaxBitmapPixels) {
    return Failure<TBitmapResult>(BitmapStatus::TooLarge,
                                  TooLargeText(size.width(), size.height()));
  }
  const QImage image = reader.read();
  if (image.isNull()) {
    return Failure<TBitmapResult>(
        BitmapStatus::Unreadable,
        QStringLiteral("the %1 picture cannot be read: %2")
            .arg(QString::fromLatin1(format).toUpper(), reader.errorString()));
  }
  return ImageToBitmap(image);
}

TImageResult BitmapToImage(const QByteArray& bitmap) {
  const auto damaged = [](const QString& why) {
    return Failure<TImageResult>(BitmapStatus::Unreadable,
                                 QStringLiteral("not a usable Windows bitmap: %1").arg(why));
  };
  const qint64 size = bitmap.size();
  // The file header plus the smallest, 12-byte, info header must be present before any field is
  // read.
  if (size < kFileHeaderSize + 12 || bitmap[0] != 'B' || bitmap[1] != 'M') {
    return damaged("no BMP file header");
  }
  // Read unsigned and widened, so offsets above 2^31 stay positive and fail the bounds check
  // below.
  const qint64 pixelOffset = Get<quint32>(bitmap, 10);
  const qint64 infoSize = Get<quint32>(bitmap, 14);
  qint64 width = 0;
  qint64 height = 0;
  int bitCount = 0;
  quint32 compression = kBiRgb;
  // The 12-byte core header has 16-bit width and height and no compression field, so compression
  // stays BI_RGB.
  if (infoSize == 12) {
    width = Get<quint16>(bitmap, 18);
    height = Get<quint16>(bitmap, 20);
    bitCount = Get<quint16>(bitmap, 24);
  } else if (infoSize >= kInfoHeaderSize && infoSize <= 124 && kFileHeaderSize + infoSize <= size) {
    // Headers of 40 to 124 bytes share the 40-byte layout; requiring the header to fit the file
    // also covers the reads up to offset 34.
    width = Get<qint32>(bitmap, 18);
    // A negative height means top-down rows; only its magnitude matters for the checks.
    height = std::llabs(Get<qint32>(bitmap, 22));
    bitCount = Get<quint16>(bitmap, 28);
    compression = Get<quint32>(bitmap, 30);
  } else {
    return damaged(QStringLiteral("info header of %1 bytes").arg(infoSize));
  }
  if (width <= 0 || height <= 0) {
    return damaged(QStringLiteral("size %1 x %2").arg(width).arg(height));
  }
  if (width * height > kMaxBitmapPixels) {
    return Failure<TImageResult>(BitmapStatus::TooLarge, TooLargeText(width, height));
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32) {
    return damaged(QStringLiteral("%1 bits per pixel").arg(bitCount));
  }
  // RLE is accepted only with its matching depth: RLE8 with 8 bits, RLE4 with 4.
  const bool rle =
      (compression == kBiRle8 && bitCount == 8) || (compression == kBiRle4 && bitCount == 4);
  if (!rle && compression != kBiRgb && compression != kBiBitfields) {
    return damaged(QStringLiteral("compression %1").arg(compression));
  }
  // Rows are padded to 4 bytes: width 5 at 24 bits is 120 bits, and (120 + 31) / 32 * 4 = 16
  // bytes.
  const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
  // Compressed data has no length derivable from these fields, so an RLE bitmap only needs one
  // byte at its offset.
  const qint64 pixelEnd = pixelOffset + (rle ? 1 : rowBytes * height);
  // Pixels may neither start inside the headers nor end past the file.
  if (pixelOffset < kFileHeaderSize + infoSize || pixelEnd > size) {
    return damaged(QStringLiteral("pixel data (offset %1) runs past the end of the %2-byte file")
                       .arg(pixelOffset)
                       .arg(size));
  }

  QBuffer buffer;
  buffer.setData(bitmap);
  buffer.open(QIODevice::ReadOnly);
  // The format is forced to BMP, the format the checks above were made for.
  QImageReader reader(&buffer, "bmp");
  reader.setAllocationLimit(kAllocationLimitMb);
  TImageResult result;
  result.Image = reader.read();
  // Qt's error text becomes the reason.
  if (result.Image.isNull()) return damaged(reader.errorString());
  return result;
}

}  // namespace qv
