// The history store with one generated year of one site's frequency, written directly at the
// three resolutions as recording and rollups leave them: 10 s rows for the last 7 days, 1-minute
// rows for the last 90 days, 15-minute rows for the whole year.
// Chart30Days / ChartYear / ChartWeek: a chart of the RF level decimated to 1000 columns, with
// the resolution the reader chooses (goals: 30 days below 300 ms, the year below 1 s).
// FileBytes: bytes on disk of that year (file and write-ahead log after a checkpoint), per
// site-frequency-year (goal below 100 MB), alone and with four frequencies recorded side by side.
// RecordOneHour: one hour of frames at 50 frames/s through a recorder and its writer thread, run
// as fast as possible; cpu_percent is the CPU time of both threads as a share of the hour.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <random>

#include "history/history_reader.h"
#include "history/history_recorder.h"
#include "history/history_store.h"

namespace {

using qv::THistoryResolution;

constexpr int64_t kDay = 24 * 3600'000LL;
constexpr int64_t kEnd = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
constexpr int64_t kStart = kEnd - 365 * kDay;
constexpr int kRf = 7;
constexpr int kWidth = 1000;

// Means, spreads and daily swings of the eleven quantities, in their units.
constexpr std::array<double, qv::kHistoryQuantityCount> kBase = {62,  70, 68,  35,  5, -12,
                                                                 -12, 58, 6.8, 3.2, 8};

// Folds finer rows into one coarser row as the rollups do (means weighted by the counts).
class TFold {
 public:
  void Add(const qv::THistoryRow& row) {
    if (Row_.Count == 0) Row_.TimeMs = row.TimeMs;
    for (size_t q = 0; q < row.Cells.size(); ++q) {
      qv::THistoryCell& c = Row_.Cells[q];
      const qv::THistoryCell& r = row.Cells[q];
      c.Min = Row_.Count == 0 ? r.Min : std::min(c.Min, r.Min);
      c.Max = Row_.Count == 0 ? r.Max : std::max(c.Max, r.Max);
      c.Mean = Row_.Count == 0 ? r.Mean * row.Count : c.Mean + r.Mean * row.Count;
    }
    Row_.Count += row.Count;
  }
  qv::THistoryRow Take(int64_t periodMs) {
    qv::THistoryRow row = Row_;
    row.TimeMs -= row.TimeMs % periodMs;
    for (qv::THistoryCell& c : row.Cells) c.Mean /= row.Count;
    Row_ = {};
    return row;
  }
  bool Empty() const { return Row_.Count == 0; }

 private:
  qv::THistoryRow Row_;
};

// A 10 s row of made-up measurements with a daily swing and noise.
qv::THistoryRow MakeRow(int64_t t, std::mt19937& random) {
  std::normal_distribution<double> noise(0, 1);
  const double day = std::sin(2 * M_PI * static_cast<double>(t % kDay) / kDay);
  qv::THistoryRow row;
  row.TimeMs = t;
  row.Count = 500;
  for (size_t q = 0; q < row.Cells.size(); ++q) {
    const double mean = kBase[q] * (1 + 0.1 * day) + noise(random);
    row.Cells[q] = {mean - 2 - std::abs(noise(random)), mean, mean + 2 + std::abs(noise(random))};
  }
  return row;
}

// Writes the year of `frequencies` frequencies of site 1 into `path`, 10 s period by period.
void GenerateYear(const QString& path, int frequencies) {
  qv::THistoryStore store;
  if (!store.Open(path, {}).Result.Ok()) std::abort();
  std::mt19937 random(1);
  std::vector<TFold> minutes(static_cast<size_t>(frequencies));
  std::vector<TFold> quarters(static_cast<size_t>(frequencies));
  const auto write = [&](THistoryResolution r, int f, const qv::THistoryRow& row) {
    if (row.TimeMs >= kEnd - qv::THistoryRetention{}.For(r) &&
        !store.WriteRow(r, {1, 90'000 + 100 * f}, row).Ok()) {
      std::abort();
    }
  };
  store.Begin();
  for (int64_t t = kStart; t < kEnd; t += 10'000) {
    for (int f = 0; f < frequencies; ++f) {
      const qv::THistoryRow row = MakeRow(t, random);
      write(THistoryResolution::hr10s, f, row);
      minutes[static_cast<size_t>(f)].Add(row);
      if ((t + 10'000) % 60'000 != 0) continue;
      const qv::THistoryRow minute = minutes[static_cast<size_t>(f)].Take(60'000);
      write(THistoryResolution::hr1min, f, minute);
      quarters[static_cast<size_t>(f)].Add(minute);
      if ((t + 10'000) % 900'000 != 0) continue;
      write(THistoryResolution::hr15min, f, quarters[static_cast<size_t>(f)].Take(900'000));
    }
    if (t % kDay == 0) {
      store.Commit();
      store.Begin();
    }
  }
  for (int f = 0; f < frequencies; ++f) {
    store.WriteSeries({1, 90'000 + 100 * f}, QStringLiteral("Hill"), kStart, kEnd);
  }
  store.Commit();
}

// The generated year, shared by the chart benchmarks.
struct TYear {
  QTemporaryDir Dir;
  QString Path = Dir.filePath(QStringLiteral("history.sqlite"));
  TYear() { GenerateYear(Path, 1); }
};

TYear& Year() {
  static TYear year;
  return year;
}

void ChartOver(benchmark::State& state, int64_t spanMs) {
  qv::THistoryReader reader(Year().Path);
  size_t points = 0;
  THistoryResolution resolution{};
  for (auto _ : state) {
    const auto chart = reader.Chart({1, 90'000}, kRf, kEnd - spanMs, kEnd, kWidth);
    if (!chart.Ok()) state.SkipWithError(chart.Result.Message.toStdString().c_str());
    points = chart.Value.Points.size();
    resolution = chart.Value.Resolution;
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["period_s"] = static_cast<double>(qv::ResolutionPeriodMs(resolution)) / 1000.0;
}

void BM_ChartWeek(benchmark::State& state) { ChartOver(state, 7 * kDay); }
void BM_Chart30Days(benchmark::State& state) { ChartOver(state, 30 * kDay); }
void BM_ChartYear(benchmark::State& state) { ChartOver(state, 365 * kDay); }

void BM_FileBytes(benchmark::State& state) {
  const int frequencies = static_cast<int>(state.range(0));
  double bytes = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    GenerateYear(path, frequencies);
    bytes = static_cast<double>(QFileInfo(path).size() +
                                QFileInfo(path + QStringLiteral("-wal")).size());
  }
  state.counters["bytes_per_site_frequency_year"] = bytes / frequencies;
}

int64_t CpuMicroseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto us = [](timeval t) { return int64_t{t.tv_sec} * 1'000'000 + t.tv_usec; };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

void BM_RecordOneHour(benchmark::State& state) {
  double cpuPercent = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    std::atomic<int64_t> now = kEnd;
    qv::THistoryRecorderOptions options;
    options.Path = dir.filePath(QStringLiteral("history.sqlite"));
    options.ClockMs = [&now] { return now.load(); };
    const int64_t cpuBefore = CpuMicroseconds();
    {
      qv::THistoryRecorder recorder(options);
      qv::THistorySample sample{kEnd, 1, QStringLiteral("Hill"), 90'000, kBase};
      for (int64_t t = kEnd; t < kEnd + 3600'000; t += 20) {
        sample.TimeMs = t;
        sample.Values[kRf] = kBase[kRf] + static_cast<double>(t % 7);
        recorder.Record(sample);
        if (t % 1000 == 0) {
          now = t;
          recorder.FinishEndedPeriods(t);
        }
      }
    }
    cpuPercent = static_cast<double>(CpuMicroseconds() - cpuBefore) / 3600e6 * 100;
  }
  state.counters["cpu_percent"] = cpuPercent;
}

}  // namespace

BENCHMARK(BM_ChartWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chart30Days)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileBytes)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordOneHour)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
