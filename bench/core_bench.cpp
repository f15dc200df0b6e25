// The device core's share of the work per measurement frame.
// FramesThroughCore: frames/s from received bytes through the frame codec, the device object's
// fan-out, the core's dispatch and all eleven collectors (window hidden: no chart refresh).
// AddValueWith13000Bins: one AddValue on the core's MPX collector whose distribution holds
// 13 000 bins; p99_ns per call, timed one call at a time.
// WindowCollectorsThreeMinutes: heap bytes held by the core after three minutes of frames at
// 50 frames/s (goal below 5 MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/measurement_frame.h"
#include "devicewin/device_core.h"
#include "link/pa_qv7300.h"

namespace {

using namespace qv;

constexpr int64_t kT0 = 1'700'000'000'000;

// A logged-in core on a device object without a connection (received bytes go straight in).
struct Rig {
  TDateTime Now{std::chrono::milliseconds(kT0)};
  TDev Dev;
  std::unique_ptr<TDeviceCore> Core;

  Rig() {
    Core = std::make_unique<TDeviceCore>(TCoreClock([this] { return Now; }, 0));
    Dev.SetProtocol(std::make_unique<TPAQV7300>());
    Dev.SetSilent(false);
    Core->SetDevice(&Dev);
    Core->SetVisible(false);
    Feed(msg::EncodeLoginResult(2));
    Now += std::chrono::milliseconds(TDeviceCore::kBufferingMs);
  }
  ~Rig() { Core.reset(); }
  void Feed(const QByteArray& payload) { Bytes(Dev.Protocol()->Encode(payload)); }
  void Bytes(const QByteArray& bytes) { Dev.OnConnData(nullptr, bytes, int(bytes.size()), Now, 1); }
};

void BM_FramesThroughCore(benchmark::State& state) {
  Rig rig;
  TPAQV7300 codec;
  QByteArray chunk;  // 32 frames per received chunk
  uint32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    chunk.clear();
    for (int k = 0; k < 32; ++k) chunk += codec.Encode(qvbench::MeasurementFrame(i++));
    rig.Now += std::chrono::milliseconds(640);
    state.ResumeTiming();
    rig.Bytes(chunk);
  }
  state.SetItemsProcessed(state.iterations() * 32);
  state.counters["frames_per_s"] =
      benchmark::Counter(double(state.iterations()) * 32, benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(rig.Core->Collectors()[0].ValueCount());
}
BENCHMARK(BM_FramesThroughCore)->Unit(benchmark::kMicrosecond);

double Percentile(std::vector<double>& samples, double p) {
  const auto rank = static_cast<size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(rank), samples.end());
  return samples[rank];
}

void BM_AddValueWith13000Bins(benchmark::State& state) {
  std::array<TValueCollector, kDeviceCollectorCount> collectors = MakeDeviceCollectors();
  TValueCollector& mpx = collectors[0];
  uint32_t counter = 0;
  for (int step = 0; step < 13000; ++step) {
    mpx.AddValue(counter, TBucketRule::brMax, step * 0.01, ClockTimeFromMs(kT0 + counter));
    counter += 20;
  }
  std::vector<double> ns;
  uint32_t k = 0;
  for (auto _ : state) {
    const double v = double(k++ * 7919 % 13000) * 0.01;
    const auto t0 = std::chrono::steady_clock::now();
    mpx.AddValue(counter, TBucketRule::brMax, v, ClockTimeFromMs(kT0 + counter));
    const auto t1 = std::chrono::steady_clock::now();
    counter += 20;
    ns.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()));
  }
  state.counters["bins"] = double(mpx.Distribution().BinCount());
  state.counters["p50_ns"] = Percentile(ns, 0.50);
  state.counters["p99_ns"] = Percentile(ns, 0.99);
}
BENCHMARK(BM_AddValueWith13000Bins)->Iterations(200000);

void BM_WindowCollectorsThreeMinutes(benchmark::State& state) {
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    auto rig = std::make_unique<Rig>();
    TPAQV7300 codec;
    for (uint32_t i = 0; i < 3 * 60 * 50; ++i) {
      rig->Now += std::chrono::milliseconds(20);
      rig->Bytes(codec.Encode(qvbench::MeasurementFrame(i)));
    }
    const size_t after = mallinfo2().uordblks;
    state.counters["bytes"] = double(after - before);
    state.counters["samples"] = double(rig->Core->Collectors()[0].Samples().size());
    state.counters["bins"] = double(rig->Core->Collectors()[0].Distribution().BinCount());
  }
}
BENCHMARK(BM_WindowCollectorsThreeMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
