// Cost of feeding the value collectors.
// AddValueWith13000Bins: one AddValue on a deviation collector whose distribution already holds
// 13 000 bins; p50_ns and p99_ns are per call, timed one call at a time.
// ElevenCollectorsThreeMinutes: heap bytes held by the eleven collectors of a device window
// after three minutes of frames at 50 frames/s (bytes counter; the goal is below 5 MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "measure/device_collectors.h"
#include "measure/value_collector.h"

namespace {

using qv::ClockTimeFromMs;
using qv::TBucketRule;

// kT0 is a fixed epoch in milliseconds, and each frame's clock time is kT0 plus its counter, so
// the counter and the time move together. kFrameMs of 20 ms gives 50 frames/s.
constexpr int64_t kT0 = 1'700'000'000'000;
constexpr uint32_t kFrameMs = 20;

// Takes the rank by truncation, so with 500 000 samples p = 0.99 gives rank floor(0.99 × 499 999)
// = 494 999. nth_element only partly reorders `samples` in place, which is why the vector is taken
// by non-const reference.
double Percentile(std::vector<double>& samples, double p) {
  const auto rank = static_cast<size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank),
                   samples.end());
  return samples[rank];
}

void BM_AddValueWith13000Bins(benchmark::State& state) {
  qv::TValueCollector collector;
  collector.SetDistributionEnabled(true);
  collector.SetLimits(75, 80);
  uint32_t counter = 0;
  // Fills the distribution with 13 000 distinct values, 0.00 to 129.99 in steps of 0.01, one per
  // step, before any timing starts.
  for (int step = 0; step < 13000; ++step) {
    collector.AddValue(counter, TBucketRule::brMax, step * 0.01, ClockTimeFromMs(kT0 + counter));
    counter += kFrameMs;
  }
  // The fixed seed draws from the same 0.01 grid as the fill. Timed calls therefore hit values the
  // distribution already holds instead of widening its range.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> step(0, 12999);
  // The 4096 values are drawn ahead of time, so the random generator's cost stays out of the timed
  // region.
  std::vector<double> values(4096);
  for (double& v : values) v = step(random) * 0.01;

  std::vector<double> nanos;
  // Reserves room for 1 048 576 samples. The push is guarded by capacity, so the vector never
  // reallocates inside the loop, and all 500 000 iterations fit.
  nanos.reserve(1 << 20);
  size_t i = 0;
  for (auto _ : state) {
    const double v = values[i++ % values.size()];
    // Only the AddValue call sits between the two clock reads. The loop bookkeeping is not timed.
    const auto begin = std::chrono::steady_clock::now();
    collector.AddValue(counter, TBucketRule::brMax, v, ClockTimeFromMs(kT0 + counter));
    const auto end = std::chrono::steady_clock::now();
    counter += kFrameMs;
    if (nanos.size() < nanos.capacity()) {
      nanos.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
    }
  }
  state.counters["bins"] = static_cast<double>(collector.Distribution().BinCount());
  state.counters["p50_ns"] = Percentile(nanos, 0.50);
  state.counters["p99_ns"] = Percentile(nanos, 0.99);
}
BENCHMARK(BM_AddValueWith13000Bins)->Iterations(500000);

void BM_ElevenCollectorsThreeMinutes(benchmark::State& state) {
  for (auto _ : state) {
    // uordblks is the glibc count of bytes currently allocated by malloc. The difference from this
    // point to after the frames is the heap the collectors hold.
    const size_t before = mallinfo2().uordblks;
    // The array is heap-allocated, so the collectors' own storage is counted along with what they
    // allocate.
    auto collectors = std::make_unique<std::array<qv::TValueCollector, qv::kDeviceCollectorCount>>(
        qv::MakeDeviceCollectors());
    std::mt19937 random(5);
    std::normal_distribution<double> deviation(60.0, 12.0);
    std::normal_distribution<double> level(-10.0, 6.0);
    std::normal_distribution<double> rf(60.0, 3.0);
    // 180 s at 50 frames/s is 9000 frames.
    constexpr uint32_t kFrames = 180 * 50;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
      const uint32_t counter = frame * kFrameMs;
      const auto at = ClockTimeFromMs(kT0 + counter);
      // The values are in the order of kDeviceCollectorSetups, one per collector. The loop below
      // feeds value i to collector i.
      const float values[qv::kDeviceCollectorCount] = {static_cast<float>(deviation(random)),
                                                       static_cast<float>(deviation(random)),
                                                       static_cast<float>(deviation(random)),
                                                       static_cast<float>(deviation(random) / 3),
                                                       static_cast<float>(deviation(random) / 6),
                                                       static_cast<float>(level(random)),
                                                       static_cast<float>(level(random)),
                                                       static_cast<float>(rf(random)),
                                                       static_cast<float>(6.8 + level(random) / 60),
                                                       static_cast<float>(3.5 + level(random) / 60),
                                                       static_cast<float>(std::abs(level(random)))};
      // Each collector gets the bucket rule from its own setup entry.
      for (int i = 0; i < qv::kDeviceCollectorCount; ++i) {
        (*collectors)[static_cast<size_t>(i)].AddValue(
            counter, qv::kDeviceCollectorSetups[static_cast<size_t>(i)].Rule, values[i], at);
      }
    }
    // Read while the collectors are still alive, so their memory counts as held.
    const size_t after = mallinfo2().uordblks;
    size_t samples = 0;
    size_t bins = 0;
    for (const auto& c : *collectors) {
      samples += c.Samples().size();
      bins += c.Distribution().BinCount();
    }
    state.counters["bytes"] = static_cast<double>(after - before);
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["bins"] = static_cast<double>(bins);
    // Keeps the collectors from being optimised away before the iteration ends.
    benchmark::DoNotOptimize(collectors);
  }
}
BENCHMARK(BM_ElevenCollectorsThreeMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
