// Loading a large directory: 10 000 sites, 20 000 devices, two members per site.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "fleet/directory_loader.h"

namespace {

// 20 000 devices over 10 000 sites gives two members per site.
constexpr int kSites = 10000;
constexpr int kDevices = 20000;

// Builds one JSON document with devices, groups and memberships arrays. All ids start at 1.
QByteArray LargeDirectory() {
  QJsonArray devices, groups, memberships;
  for (int i = 0; i < kDevices; ++i) {
    devices.append(QJsonObject{
        {"id", i + 1},
        {"address", QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 0xFF).arg(i & 0xFF)},
        {"dataPort", 7300},
        {"statusPort", 7301},
        {"name", QStringLiteral("Receiver %1").arg(i + 1)},
        {"serial", QStringLiteral("SN%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
        {"password", "secret"},
        {"audio", QJsonObject{{"address", "10.0.0.1"}, {"port", 7302}}},
        {"config", "000000000000000001"}});
  }
  for (int i = 0; i < kSites; ++i) {
    groups.append(
        QJsonObject{{"id", i + 1},
                    {"name", QStringLiteral("Site %1").arg(i + 1)},
                    {"x", i % 1000},
                    {"y", i / 10},
                    {"presets", QJsonArray{QJsonObject{{"frequency", 10450}, {"ps", "RADIO1"}},
                                           QJsonObject{{"frequency", 9000}}}}});
    // Site i owns devices 2i+1 and 2i+2: site 0 gets devices 1 and 2, and site 9999 gets 19 999
    // and 20 000. Membership ids equal device ids.
    for (int m = 0; m < kDevices / kSites; ++m) {
      const int member = i * (kDevices / kSites) + m;
      memberships.append(QJsonObject{{"id", member + 1}, {"group", i + 1}, {"device", member + 1}});
    }
  }
  const QJsonObject root{{"devices", devices}, {"groups", groups}, {"memberships", memberships}};
  // toJson with no argument writes the indented format. The bytes counter reports that size.
  return QJsonDocument(root).toJson();
}

// Parses from memory, so file reading stays out of the timing. The check expects one display group
// per site.
void BM_ParseAndBuild(benchmark::State& state) {
  const QByteArray json = LargeDirectory();
  for (auto _ : state) {
    const qv::TDirectoryLoadResult result = qv::ParseDirectory(json, "bench.json");
    if (!result.Ok() || result.Directory()->DisplayGroupCount() != kSites)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(result.Directory());
  }
  state.counters["bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_ParseAndBuild)->Unit(benchmark::kMillisecond);

// The file lives in a temporary directory that is removed when `dir` goes out of scope at the end
// of the benchmark.
void BM_LoadFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("directory.json");
  QFile file(path);
  // If the file cannot be opened, the benchmark is skipped before any iteration runs.
  if (!file.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the file");
    return;
  }
  file.write(LargeDirectory());
  file.close();
  for (auto _ : state) {
    const qv::TDirectoryLoadResult result = qv::LoadDirectoryFile(path);
    if (!result.Ok()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(result.Directory());
  }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// Copies a parsed directory into a fresh one during setup, so only BuildDisplayGroups is timed. It
// is rebuilt on the same directory in every iteration.
void BM_BuildDisplayGroups(benchmark::State& state) {
  const qv::TDirectoryLoadResult result = qv::ParseDirectory(LargeDirectory(), "bench.json");
  qv::TDeviceDirectory directory;
  for (const auto& device : result.Directory()->Devices) directory.AddDevice(device->Clone());
  for (const auto& group : result.Directory()->Groups) {
    // The group copy takes only id, name and presets. Memberships are added to the directory
    // separately through AddMembership.
    auto copy = std::make_unique<qv::TGroup>();
    copy->Id = group->Id;
    copy->Name = group->Name;
    copy->Presets = group->Presets;
    directory.AddGroup(std::move(copy));
    for (const auto& rule : group->Memberships)
      directory.AddMembership(std::make_unique<qv::TGroupRule>(*rule));
  }
  for (auto _ : state) {
    directory.BuildDisplayGroups();
    benchmark::DoNotOptimize(directory.DisplayGroupCount());
  }
}
BENCHMARK(BM_BuildDisplayGroups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The application object exists for the whole run of every registered benchmark.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
