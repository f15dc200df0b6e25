// The map with 10 000 site markers: one blink redraw (the whole back buffer with the picture,
// the arrows, the zoom label and every labelled marker), which the blink timer runs every second
// and which must stay well below it (goal: < 50 ms). Argument: the zoom in percent. Also the
// hit test a mouse move runs over all markers, and placing the markers of 10 000 sites as a
// directory is built (the registry announces every device object it adds).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <random>

#include "fleet/group_device.h"
#include "fleet/map/device_markers.h"
#include "fleet/map/map_items.h"
#include "fleet/map/map_view.h"
#include "fleet/pack/bitmap_convert.h"
#include "link/dev_manager.h"

namespace {

constexpr int kMarkers = 10000;
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 960;

// A paint area of the size of a large main window's map.
class BenchView : public qv::IMapView {
 public:
  void AttachMap(qv::TMap*) override {}
  QSize ViewSize() const override { return {kViewWidth, kViewHeight}; }
  void ShowBuffer(const QImage&) override {}
  QPoint ToScreen(QPoint p) const override { return p; }
  void SetCursorShape(qv::TMapCursor) override {}
};

QByteArray MapPicture() {
  QImage image(2400, 1800, QImage::Format_RGB32);
  image.fill(QColor(205, 235, 176));
  QPainter painter(&image);
  painter.setPen(QPen(QColor(120, 120, 120), 3));
  for (int i = 0; i < 2400; i += 97) painter.drawLine(i, 0, 2400 - i, 1800);
  painter.end();
  return qv::ImageToBitmap(image).Bitmap;
}

// Markers spread over the visible part of the map at every zoom from 100 % up, each labelled
// with its site's name as the main window does; one in ten connected, one in twenty failed.
struct Fixture {
  BenchView View;
  qv::TMap Map;
  Fixture() {
    Map.BlinkTimer().stop();
    Map.SetPaintBox(&View);
    Map.LoadImage(MapPicture());
    auto markers = std::make_unique<qv::TMapItemIterator>();
    std::mt19937 random(7300);
    std::uniform_int_distribution<int> x(20, kViewWidth - 20);
    std::uniform_int_distribution<int> y(20, kViewHeight - 20);
    for (int i = 0; i < kMarkers; ++i) {
      auto marker = std::make_unique<qv::TNamedMapItem>();
      marker->SetX(x(random));
      marker->SetY(y(random));
      marker->SetName(QStringLiteral("Site %1").arg(i + 1, 5, 10, QChar(u'0')));
      marker->SetShowLabel(true);
      marker->SetColour(i % 10 == 0   ? qv::RgbColor(0, 255, 0)
                        : i % 20 == 1 ? qv::RgbColor(255, 0, 0)
                                      : qv::RgbColor(0, 255, 255));
      markers->AddItem(std::move(marker));
    }
    Map.SetItemSource(std::move(markers));
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_BlinkRedraw10000Markers(benchmark::State& state) {
  Fixture& f = Shared();
  f.Map.SetZoom(int(state.range(0)));
  for (auto _ : state) {
    f.Map.StepBlink();
    benchmark::DoNotOptimize(f.Map.BackBuffer().constBits());
  }
  state.counters["markers"] = kMarkers;
}
BENCHMARK(BM_BlinkRedraw10000Markers)->Arg(100)->Arg(20)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_HitTest10000Markers(benchmark::State& state) {
  Fixture& f = Shared();
  f.Map.SetZoom(100);
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.Map.HitTest({x % kViewWidth, 480}));
    x += 7;
  }
}
BENCHMARK(BM_HitTest10000Markers)->Unit(benchmark::kMicrosecond);

void BM_PlaceMarkersOf10000Sites(benchmark::State& state) {
  std::vector<std::unique_ptr<qv::TGroupDevice>> groups;
  for (int i = 0; i < kMarkers; ++i) {
    auto group = std::make_unique<qv::TGroupDevice>();
    group->Name = QStringLiteral("Site %1").arg(i + 1);
    group->X = 20 + i % 1200;
    group->Y = 20 + i / 12;
    groups.push_back(std::move(group));
  }
  for (auto _ : state) {
    qv::TDevManager registry;  // outlives the map's marker source
    BenchView view;
    qv::TMap map;
    map.BlinkTimer().stop();
    map.SetPaintBox(&view);
    map.LoadImage(MapPicture());
    auto* markers = map.SetItemSource(std::make_unique<qv::TDeviceManagerAdaptor>(
        registry, [](qv::TDev* dev) { return qv::MakeDeviceMarker(dev); }));
    for (const auto& group : groups) {
      auto* dev = new qv::TDev;
      dev->SetConfig(group.get());
      registry.Add(dev);
    }
    map.Redraw();
    if (markers->Count() != kMarkers) state.SkipWithError("markers missing");
    state.PauseTiming();
    registry.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlaceMarkersOf10000Sites)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
