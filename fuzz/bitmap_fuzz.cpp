// The picture conversions on any file: a BMP read for the map, and a picture (PNG, JPEG, BMP)
// converted to the map's bitmap. A converted bitmap always reads back with the picture's size.
#include "fleet/pack/bitmap_convert.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));

  const qv::TImageResult image = qv::BitmapToImage(file);
  QV_FUZZ_CHECK((image.Status == qv::BitmapStatus::Ok) == !image.Image.isNull());
  QV_FUZZ_CHECK((image.Status == qv::BitmapStatus::Ok) == image.Message.isEmpty());
  if (!image.Image.isNull())
    QV_FUZZ_CHECK(qint64(image.Image.width()) * image.Image.height() <= qv::kMaxBitmapPixels);

  const qv::TBitmapResult bitmap = qv::PictureToBitmap(file);
  QV_FUZZ_CHECK((bitmap.Status == qv::BitmapStatus::Ok) == !bitmap.Bitmap.isEmpty());
  if (bitmap.Status == qv::BitmapStatus::Ok) {
    const qv::TImageResult back = qv::BitmapToImage(bitmap.Bitmap);
    QV_FUZZ_CHECK(back.Status == qv::BitmapStatus::Ok);
    if (image.Status == qv::BitmapStatus::Ok)
      QV_FUZZ_CHECK(back.Image.size() == image.Image.size());
  }
  return 0;
}
