// What alarms and history add to a session's work per measurement frame.
// FramesThroughSession/0: frames from received bytes through a session's device object and core
// (window hidden), as a session without alarms would take them.
// FramesThroughSession/1: the same with the session's supervisor: every frame judged by the alarm
// engine and recorded into a history file (the writer thread's work is counted: process CPU).
// cpu_percent_at_50fps is the share of one core the session needs at 50 frames/s; the difference
// between the two rows is the cost of alarms and history (goal below 0.5 %).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "bench/measurement_frame.h"
#include "devicewin/device_session.h"
#include "fleet/group_device.h"
#include "link/pa_qv7300.h"
#include "supervise/site_supervisor.h"

namespace {

using namespace qv;

constexpr int64_t kT0 = 1'780'000'000'000;
constexpr int kFrameMs = 20;

void BM_FramesThroughSession(benchmark::State& state) {
  const bool supervised = state.range(0) != 0;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("history.sqlite"));
  int64_t nowMs = kT0;
  TGroupDevice group;
  group.Id = 3;
  group.Name = QStringLiteral("Hill");
  TDevManager registry;
  TDev* dev = AddDeviceObject(registry, &group);
  dev->SetSilent(false);
  const TCoreClock clock([&] { return TDateTime(std::chrono::milliseconds(nowMs)); }, 0);
  std::unique_ptr<THistoryRecorder> recorder;
  if (supervised) {
    THistoryRecorderOptions options;
    options.Path = path;
    options.ClockMs = [&nowMs] { return nowMs; };
    recorder = std::make_unique<THistoryRecorder>(options);
  }
  auto session = std::make_unique<TDeviceSession>(registry, *dev, clock);
  session->Core().SetVisible(false);
  if (supervised) {
    new TSiteSupervisor(*session, TAlarmConfig{}, recorder.get(), QString(), [&nowMs] {
      return TAlarmTime{nowMs, nowMs - kT0};
    });
  }
  const auto feed = [&](const QByteArray& payload) {
    const QByteArray bytes = dev->Protocol()->Encode(payload);
    dev->OnConnData(nullptr, bytes, int(bytes.size()), TDateTime(std::chrono::milliseconds(nowMs)),
                    1);
  };
  feed(msg::EncodeLoginResult(2));
  nowMs += TDeviceCore::kBufferingMs;

  TPAQV7300 codec;
  QByteArray chunk;  // 32 frames per received chunk, as the link delivers them
  uint32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    chunk.clear();
    for (int k = 0; k < 32; ++k) chunk += codec.Encode(qvbench::MeasurementFrame(i++, 9810));
    state.ResumeTiming();
    // The frames arrive at once; the clocks move on as if they had come 20 ms apart.
    nowMs += 32 * kFrameMs;
    dev->OnConnData(nullptr, chunk, int(chunk.size()), TDateTime(std::chrono::milliseconds(nowMs)),
                    1);
    QCoreApplication::processEvents();
  }
  session.reset();
  recorder.reset();
  const double frames = double(state.iterations()) * 32;
  state.counters["frames"] = frames;
  state.counters["cpu_percent_at_50fps"] = benchmark::Counter(
      frames / 50.0 / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramesThroughSession)
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
