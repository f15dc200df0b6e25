// Pictures to 24-bit Windows bitmaps and back.
#include "fleet/pack/bitmap_convert.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/fleet/pack/raw_pack.h"

namespace {

using qv::BitmapStatus;
using qvtest::PutRawI32;
using qvtest::RawI32;

// The image is encoded with Qt's writer for the named format into memory. A failure is reported
// with the format name.
QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
  return buffer.data();
}

// Reads a little-endian 16-bit field. Each byte is cast to uint8_t first, so a signed char above
// 127 cannot spread its sign bits.
int U16(const QByteArray& b, qsizetype at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

// Gives each pixel of the 5 x 3 sample its own colour, with every channel within 0..255. The
// smallest blue, at (4, 2), is 95.
QRgb Colour(int x, int y) { return qRgb(40 * x + 7, 60 * y + 11, 255 - 30 * x - 20 * y); }

QImage Sample() {
  QImage image(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, Colour(x, y));
  }
  return image;
}

// 54 is the 14-byte file header plus the 40-byte info header. Rows are stored bottom-up, so image
// row y sits at file row 2 - y, with each pixel as blue, green, red. Byte 15 of each 16-byte row
// is padding and must be zero. Reading the bitmap back gives the exact colours.
TEST(BitmapConvert, PngBecomesBottomUp24BitBitmap) {
  const qv::TBitmapResult result = qv::PictureToBitmap(Encode(Sample(), "PNG"));
  ASSERT_EQ(result.Status, BitmapStatus::Ok) << result.Message.toStdString();
  const QByteArray& bmp = result.Bitmap;
  const int stride = 16;  // 5 pixels x 3 bytes, padded to a multiple of 4
  ASSERT_EQ(bmp.size(), 54 + stride * 3);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(RawI32(bmp, 2), bmp.size());
  EXPECT_EQ(RawI32(bmp, 6), 0);
  EXPECT_EQ(RawI32(bmp, 10), 54);
  EXPECT_EQ(RawI32(bmp, 14), 40);
  EXPECT_EQ(RawI32(bmp, 18), 5);
  EXPECT_EQ(RawI32(bmp, 22), 3);  // positive: the last row comes first
  EXPECT_EQ(U16(bmp, 26), 1);
  EXPECT_EQ(U16(bmp, 28), 24);
  EXPECT_EQ(RawI32(bmp, 30), 0);  // BI_RGB
  EXPECT_EQ(RawI32(bmp, 34), stride * 3);
  EXPECT_EQ(RawI32(bmp, 46), 0);
  for (int y = 0; y < 3; ++y) {
    const qsizetype row = 54 + (2 - y) * stride;
    for (int x = 0; x < 5; ++x) {
      const qsizetype at = row + 3 * x;
      const QRgb c = Colour(x, y);
      EXPECT_EQ(static_cast<uint8_t>(bmp[at]), qBlue(c)) << x << "," << y;
      EXPECT_EQ(static_cast<uint8_t>(bmp[at + 1]), qGreen(c)) << x << "," << y;
      EXPECT_EQ(static_cast<uint8_t>(bmp[at + 2]), qRed(c)) << x << "," << y;
    }
    EXPECT_EQ(bmp[row + 15], '\0');
  }

  const qv::TImageResult back = qv::BitmapToImage(bmp);
  ASSERT_EQ(back.Status, BitmapStatus::Ok) << back.Message.toStdString();
  ASSERT_EQ(back.Image.size(), QSize(5, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Image.pixel(x, y), Colour(x, y));
  }
}

// Blending over white: a clear pixel becomes white, and alpha 128 gives channel * 128 / 255 + 127.
// Blue 100 gives 177, red 200 gives 227 and green 0 gives 127, with 1 of slack for rounding.
TEST(BitmapConvert, TransparencyIsBlendedOverWhite) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  image.setPixel(1, 0, qRgba(200, 0, 100, 128));
  const qv::TBitmapResult result = qv::PictureToBitmap(Encode(image, "PNG"));
  ASSERT_EQ(result.Status, BitmapStatus::Ok);
  const QByteArray& bmp = result.Bitmap;
  EXPECT_EQ(bmp.mid(54, 3), QByteArray("\xff\xff\xff"));
  EXPECT_NEAR(static_cast<uint8_t>(bmp[57]), 100 * 128 / 255 + 127, 1);
  EXPECT_NEAR(static_cast<uint8_t>(bmp[58]), 127, 1);
  EXPECT_NEAR(static_cast<uint8_t>(bmp[59]), 200 * 128 / 255 + 127, 1);
}

// JPEG is lossy, so the centre pixel is allowed 4 levels off per channel.
TEST(BitmapConvert, JpegIsConverted) {
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(qRgb(200, 120, 40));
  const qv::TBitmapResult result = qv::PictureToBitmap(Encode(image, "JPEG", 95));
  ASSERT_EQ(result.Status, BitmapStatus::Ok) << result.Message.toStdString();
  const qv::TImageResult back = qv::BitmapToImage(result.Bitmap);
  ASSERT_EQ(back.Image.size(), QSize(16, 8));
  const QRgb c = back.Image.pixel(8, 4);
  EXPECT_NEAR(qRed(c), 200, 4);
  EXPECT_NEAR(qGreen(c), 120, 4);
  EXPECT_NEAR(qBlue(c), 40, 4);
}

// The palette bitmap is read through its palette: index 0 is red and index 1 is blue.
TEST(BitmapConvert, PalettedBitmapsAreRead) {
  QImage image(3, 2, QImage::Format_Indexed8);
  image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  image.fill(0);
  image.setPixel(2, 1, 1);
  const QByteArray bmp = Encode(image, "BMP");
  ASSERT_LE(U16(bmp, 28), 8);  // Qt picks 4 or 8 bits for a small palette
  const qv::TImageResult back = qv::BitmapToImage(bmp);
  ASSERT_EQ(back.Status, BitmapStatus::Ok) << back.Message.toStdString();
  EXPECT_EQ(back.Image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(back.Image.pixel(2, 1), qRgb(0, 0, 255));
}

// Text, empty bytes, a PNG cut after 60 bytes and a null QImage are all Unreadable.
TEST(BitmapConvert, OtherPicturesAreRefused) {
  EXPECT_EQ(qv::PictureToBitmap("plain text, no picture").Status, BitmapStatus::Unreadable);
  EXPECT_EQ(qv::PictureToBitmap({}).Status, BitmapStatus::Unreadable);
  EXPECT_EQ(qv::PictureToBitmap(Encode(Sample(), "PNG").left(60)).Status, BitmapStatus::Unreadable);
  EXPECT_EQ(qv::ImageToBitmap(QImage()).Status, BitmapStatus::Unreadable);
}

// Each case damages a copy of a valid 5 x 3 bitmap and expects both readers to refuse it with a
// message. "huge" also leaves far too little pixel data, yet gives TooLarge, so the size limit is
// checked before the data length.
TEST(BitmapConvert, DamagedBitmapsAreRefused) {
  const QByteArray good = qv::ImageToBitmap(Sample()).Bitmap;
  struct Case {
    const char* What;
    std::function<void(QByteArray&)> Apply;
    BitmapStatus Expected;
  };
  const Case cases[] = {
      {"empty", [](QByteArray& b) { b.clear(); }, BitmapStatus::Unreadable},
      {"no BM", [](QByteArray& b) { b[0] = 'X'; }, BitmapStatus::Unreadable},
      {"pixel rows cut", [](QByteArray& b) { b.chop(1); }, BitmapStatus::Unreadable},
      {"header cut", [](QByteArray& b) { b.truncate(40); }, BitmapStatus::Unreadable},
      {"pixel offset past the end", [](QByteArray& b) { PutRawI32(b, 10, 1000); },
       BitmapStatus::Unreadable},
      {"pixel offset inside the header", [](QByteArray& b) { PutRawI32(b, 10, 20); },
       BitmapStatus::Unreadable},
      {"odd info header size", [](QByteArray& b) { PutRawI32(b, 14, 200); },
       BitmapStatus::Unreadable},
      {"zero width", [](QByteArray& b) { PutRawI32(b, 18, 0); }, BitmapStatus::Unreadable},
      {"taller than the data", [](QByteArray& b) { PutRawI32(b, 22, 4); },
       BitmapStatus::Unreadable},
      {"7 bits per pixel", [](QByteArray& b) { b[28] = 7; }, BitmapStatus::Unreadable},
      {"unknown compression", [](QByteArray& b) { PutRawI32(b, 30, 9); }, BitmapStatus::Unreadable},
      {"huge", [](QByteArray& b) { PutRawI32(b, 18, 100000), PutRawI32(b, 22, 100000); },
       BitmapStatus::TooLarge},
  };
  for (const Case& c : cases) {
    QByteArray bmp = good;
    c.Apply(bmp);
    const qv::TImageResult result = qv::BitmapToImage(bmp);
    EXPECT_EQ(result.Status, c.Expected) << c.What;
    EXPECT_TRUE(result.Image.isNull()) << c.What;
    EXPECT_FALSE(result.Message.isEmpty()) << c.What;
    // Converting it as a picture refuses it alike: Qt's reader alone would fill in cut rows.
    const qv::TBitmapResult converted = qv::PictureToBitmap(bmp);
    EXPECT_EQ(converted.Status, c.Expected) << c.What;
    EXPECT_TRUE(converted.Bitmap.isEmpty()) << c.What;
  }
  // A top-down bitmap (negative height) reads the first row first.
  QByteArray topDown = good;
  // A height of -3 reverses the row order. The first stored row, which was image row 2 in the
  // bottom-up file, is now read as row 0.
  PutRawI32(topDown, 22, -3);
  EXPECT_EQ(qv::BitmapToImage(topDown).Image.pixel(0, 0), Colour(0, 2));
}

}  // namespace
