// The main window with a fleet of 10 000 sites: from creating the window to rows filled and
// markers placed (Build, show, ApplySettings with the directory file loaded; goal < 2 s), and
// one blink redraw of the window's map with 10 000 markers shown in its paint area (goal
// < 50 ms). Runs on the offscreen platform unless a display is set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "fleet/map/map_items.h"
#include "gui/main/main_form.h"
#include "gui/main/site_list_model.h"
#include "tests/support/directory_json.h"

namespace {

constexpr int kSites = 10000;

// A directory file of `sites` sites with one device each, spread over a 2000 x 1500 map.
QByteArray FleetJson(int sites) {
  std::vector<qvtest::SiteJson> fleet;
  for (int i = 0; i < sites; ++i)
    fleet.push_back(
        {"Site " + QByteArray::number(kSites - i), (i * 37) % 2000, (i * 53) % 1500, 9, 9, {}});
  return qvtest::DirectoryJson(fleet);
}

struct Fleet {
  QTemporaryDir Dir;
  Fleet() {
    QFile file(Dir.filePath(QStringLiteral("directory.json")));
    if (file.open(QIODevice::WriteOnly)) file.write(FleetJson(kSites));
  }
};

Fleet& TheFleet() {
  static Fleet fleet;
  return fleet;
}

void MainWindowReady(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    qv::TMainForm form(TheFleet().Dir.path());
    form.Build();
    form.show();
    form.ApplySettings();
    QApplication::processEvents();
    const bool ready =
        form.ListModel()->rowCount() == kSites && form.Core().Map().ItemSource()->Count() == kSites;
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (!ready) state.SkipWithError("the fleet was not shown");
    form.close();
  }
}
BENCHMARK(MainWindowReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void MainWindowBlink(benchmark::State& state) {
  qv::TMainForm form(TheFleet().Dir.path());
  form.Build();
  form.resize(1280, 960);
  form.show();
  form.ApplySettings();
  QApplication::processEvents();
  for (auto _ : state) {
    form.Core().Map().StepBlink();
    QApplication::processEvents();
  }
  form.close();
}
BENCHMARK(MainWindowBlink)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
