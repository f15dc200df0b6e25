// Pack file with a 20-megapixel map bitmap: loading the file, extracting the map item, decoding
// the bitmap. Argument 0: a drawn map (large flat areas); 1: a photo-like map (little to squeeze).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "fleet/pack/bitmap_convert.h"
#include "fleet/pack/item_packager.h"

namespace {

// The image holds 5472 × 3648 = 19 961 856 pixels; at four bytes each in RGB32 that is about 80 MB
// of pixel data before any packing.
constexpr int kWidth = 5472;
constexpr int kHeight = 3648;  // 19.96 megapixels

// Fills the image pixel by pixel from a fixed seed, so every call with the same flag gives the
// same picture. Colour regions from the palette are crossed by a grey grid two pixels wide. A
// xorshift step advances the noise once per pixel. It darkens each channel by up to 31 for the
// photo-like map, or blackens a pixel where its low ten bits are zero (about one in 1024) for the
// drawn one.
QImage MakeMap(bool photo) {
  static const QRgb kPalette[] = {qRgb(170, 211, 223), qRgb(242, 239, 233), qRgb(205, 235, 176),
                                  qRgb(250, 250, 250), qRgb(224, 220, 210), qRgb(181, 208, 208)};
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  quint32 noise = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      // The remainder by 6 picks one of the six palette entries; the region changes every 181
      // columns, every 149 rows and every 613 steps of x + y.
      const unsigned region = ((x / 181) * 7919u + (y / 149) * 104729u + (x + y) / 613) % 6;
      QRgb c = (x % 211 < 2 || y % 197 < 2) ? qRgb(120, 120, 120) : kPalette[region];
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      if (photo) {
        // No channel goes below zero: the darkest source value is the grid's 120, and at most 31
        // is taken off, leaving 89.
        c = qRgb(qRed(c) - (noise & 31), qGreen(c) - (noise >> 5 & 31),
                 qBlue(c) - (noise >> 10 & 31));
      } else if ((noise & 1023) == 0) {
        c = qRgb(0, 0, 0);
      }
      row[x] = c;
    }
  }
  return image;
}

struct Fixture {
  QTemporaryDir Dir;
  QString Path;
  qint64 FileSize = 0;
  qint64 MapSize = 0;
};

// Builds each variant's pack file once, on first use, in its own static slot and temporary folder
// that last until the process ends; an empty Path marks a slot not built yet. A failed save aborts
// the whole run, since every benchmark needs the file.
const Fixture& Prepared(bool photo) {
  static Fixture fixtures[2];
  Fixture& f = fixtures[photo ? 1 : 0];
  if (f.Path.isEmpty()) {
    qv::TItemPackager packager;
    qv::TPackItem* map = packager.NewItem();
    map->SetName("Map");
    map->SetData(qv::ImageToBitmap(MakeMap(photo)).Bitmap);
    f.Path = f.Dir.filePath("main.pck");
    if (!packager.SaveToFile(f.Path).ok()) std::abort();
    f.FileSize = QFileInfo(f.Path).size();
    // FileSize is the whole file on disk and MapSize only the bitmap item's data; Label reports
    // both.
    f.MapSize = map->Data().size();
  }
  return f;
}

void Label(benchmark::State& state, const Fixture& f) {
  // Megabytes here are 10^6 bytes, e.g. 80 000 000 bytes shows as 80.
  state.counters["pack_MB"] = static_cast<double>(f.FileSize) / 1e6;
  state.counters["map_MB"] = static_cast<double>(f.MapSize) / 1e6;
}

void BM_LoadPackFile(benchmark::State& state) {
  // A nonzero argument selects the photo-like map.
  const Fixture& f = Prepared(state.range(0) != 0);
  for (auto _ : state) {
    qv::TItemPackager packager;
    const qv::PackResult loaded = packager.LoadFromFile(f.Path);
    if (!loaded.ok()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(packager.Count());
  }
  Label(state, f);
}

void BM_ExtractMap(benchmark::State& state) {
  const Fixture& f = Prepared(state.range(0) != 0);
  // The file is loaded once outside the loop, so only the lookup and writing the item's data into
  // memory are timed.
  qv::TItemPackager packager;
  if (!packager.LoadFromFile(f.Path).ok()) state.SkipWithError("load failed");
  for (auto _ : state) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const qv::TPackItem* map = packager.FindByName("Map");
    if (!map || !map->SaveData(out).ok()) state.SkipWithError("extract failed");
    benchmark::DoNotOptimize(out.data().size());
  }
  Label(state, f);
}

// Only the bitmap's decoding is timed; loading and extracting happen before the loop.
void BM_DecodeMapBitmap(benchmark::State& state) {
  const Fixture& f = Prepared(state.range(0) != 0);
  qv::TItemPackager packager;
  if (!packager.LoadFromFile(f.Path).ok()) state.SkipWithError("load failed");
  const QByteArray bitmap = packager.FindByName("Map")->Data();
  for (auto _ : state) {
    const qv::TImageResult image = qv::BitmapToImage(bitmap);
    if (image.Status != qv::BitmapStatus::Ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.Image.width());
  }
  Label(state, f);
}

BENCHMARK(BM_LoadPackFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Decoding is measured for the drawn map only.
BENCHMARK(BM_DecodeMapBitmap)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
