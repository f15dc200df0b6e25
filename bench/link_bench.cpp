// Device link figures: codec throughput, delivery delay to the owner thread, CPU of an idle
// connected link, and the time to stop a connection.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "link/conn_tcp.h"
#include "link/dev.h"
#include "link/messages.h"
#include "link/pa_qv7300.h"

namespace {

using namespace qv;

// Keeps the event loop turning for `ms` milliseconds, so signals queued from the connection's
// threads reach this thread. The 1 ms sleep keeps the wait from spinning at full CPU.
void SpinFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// Processes events until `pred` holds or `ms` pass. The final call to pred decides the result, so
// a condition met right at the timeout still counts.
template <class Pred>
bool SpinUntil(Pred pred, int ms) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return pred();
}

// Uses steady_clock, which both threads of the process share. The peer's stamp and the receiver's
// reading can therefore be subtracted directly.
long long MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// CPU time of the whole process, summed over all of its threads.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Frames of 64 bytes as the device sends them, fed in 4 KiB chunks.
void BM_CodecFrames64(benchmark::State& state) {
  // The stream holds as many whole frames as fit in 4096 bytes. For a 64-byte frame that is
  // exactly 64 frames.
  msg::Measurement m;
  m.HasGroups = true;
  const QByteArray frame = TPAQV7300().Encode(msg::EncodeMeasurement(m));
  QByteArray stream;
  while (stream.size() + frame.size() <= 4096) stream += frame;
  const int framesPerChunk = int(stream.size() / frame.size());
  TPAQV7300 codec;
  long long seen = 0;
  // Counts the changes the codec reports. DoNotOptimize on the count keeps the decoding from being
  // discarded.
  codec.SetOnChanges([&](const TChangeArray&, int n) { seen += n; });
  for (auto _ : state) {
    codec.Feed(stream);
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * framesPerChunk);
  state.counters["frames/s"] =
      benchmark::Counter(double(state.iterations()) * framesPerChunk, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CodecFrames64);

// A peer on its own thread that writes one 64-byte frame every `intervalMs`, carrying the
// monotonic time of the write in bytes 1..8 of the payload.
class StampingPeer {
 public:
  // Blocks until the peer thread is listening. port_ stays 0 until then.
  explicit StampingPeer(int intervalMs) : intervalMs_(intervalMs) {
    thread_ = std::thread([this] { Run(); });
    while (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StampingPeer() {
    stop_ = true;
    thread_.join();
  }
  quint16 port() const { return port_; }

 private:
  // Serves a single connection and waits up to 10 s for it. A positive interval writes stamped
  // frames, while 0 only reads and discards, leaving the link idle.
  void Run() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    port_ = server.serverPort();
    if (!server.waitForNewConnection(10000)) return;
    std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto next = std::chrono::steady_clock::now();
    while (!stop_ && s->state() == QAbstractSocket::ConnectedState) {
      if (intervalMs_ > 0) {
        // Deadlines advance from a fixed start rather than from each wake-up, so the interval does
        // not drift with write time.
        next += std::chrono::milliseconds(intervalMs_);
        std::this_thread::sleep_until(next);
        QByteArray payload(64, '\0');
        payload[0] = 14;
        const long long ns = MonotonicNs();
        std::memcpy(payload.data() + 1, &ns, sizeof ns);
        s->write(QByteArray(1, char(64)) + payload);
        // This thread has no event loop, so the blocking wait is what pushes the write out.
        s->waitForBytesWritten(100);
      } else {
        // The 50 ms wait bounds how long stop_ can go unchecked.
        s->waitForReadyRead(50);
        s->readAll();
      }
    }
  }

  int intervalMs_;
  std::atomic<quint16> port_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct LatencyProbe {
  std::vector<double> DelaysMs;
  size_t Wanted = 0;
  QEventLoop* Loop = nullptr;
  // Reads the stamp from payload bytes 1 to 8 and skips shorter entries. It quits the loop once
  // Wanted delays are collected, and only if a loop is set.
  void OnPacket(TDev*, const TChangeArray& packet, int length) {
    const long long now = MonotonicNs();
    for (int i = 0; i < length; ++i) {
      const QByteArray& d = packet[size_t(i)].Data;
      if (d.size() < 9) continue;
      long long ns;
      std::memcpy(&ns, d.constData() + 1, sizeof ns);
      DelaysMs.push_back(double(now - ns) / 1e6);
    }
    if (Loop && DelaysMs.size() >= Wanted) Loop->quit();
  }
};

// Delay from the peer's write to the owner-thread packet listener, at 50 frames per second.
void BM_DeliveryDelay50Hz(benchmark::State& state) {
  // Every iteration builds a new peer, connection and device, so no state carries over.
  for (auto _ : state) {
    StampingPeer peer(20);
    auto conn = std::make_unique<TConnTCPfun>(false);
    TDev dev;
    LatencyProbe probe;
    dev.SetProtocol(std::make_unique<TPAQV7300>());
    dev.SetConnection(conn.get());
    dev.SetSilent(false);
    dev.TogglePacketHandler(&probe, &LatencyProbe::OnPacket);
    conn->SetRetryInterval(0);
    conn->SetParams({QStringLiteral("127.0.0.1"), QString::number(peer.port())});
    conn->Connect();
    // The owner thread sleeps in its event loop between frames, as a user-interface thread does.
    QEventLoop loop;
    // 1000 frames at 20 ms take about 20 s. The 60 s timer ends the wait if frames stop arriving.
    probe.Wanted = 1000;
    probe.Loop = &loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    conn->Terminate();
    std::vector<double> d = probe.DelaysMs;
    std::sort(d.begin(), d.end());
    if (d.empty()) {
      state.SkipWithError("no frames arrived");
      break;
    }
    state.counters["frames"] = double(d.size());
    state.counters["p50_ms"] = d[d.size() / 2];
    // With 1000 delays, p50 is index 500 and p99 is index 990. The min keeps the index in range
    // for small counts.
    state.counters["p99_ms"] = d[std::min(d.size() - 1, d.size() * 99 / 100)];
    state.counters["max_ms"] = d.back();
  }
}
BENCHMARK(BM_DeliveryDelay50Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU used by the whole process while one link is connected and idle for five seconds.
void BM_IdleLinkCpu(benchmark::State& state) {
  // The peer's interval of 0 means no data flows. The link settles for 200 ms before 5 s of sleep,
  // so the CPU measured comes from the connection's own threads.
  for (auto _ : state) {
    StampingPeer peer(0);
    auto conn = std::make_unique<TConnTCPfun>(false);
    conn->SetRetryInterval(0);
    conn->SetParams({QStringLiteral("127.0.0.1"), QString::number(peer.port())});
    conn->Connect();
    SpinUntil([&] { return conn->IsConnected(); }, 5000);
    SpinFor(200);
    const double cpu0 = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QThread::msleep(5000);  // the owner thread idles too, as a user-interface thread would
    QCoreApplication::processEvents();
    const double cpu = ProcessCpuSeconds() - cpu0;
    // Divides by wall time, giving a share of one core.
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
    conn->Terminate();
  }
}
BENCHMARK(BM_IdleLinkCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// Time for Terminate() to return, connected and while waiting between connect attempts.
void BM_StopConnection(benchmark::State& state) {
  // Arg 1 connects to a stamping peer. Arg 0 points at port 1 on localhost with no peer and leaves
  // the retry interval unchanged.
  const bool connected = state.range(0) == 1;
  std::vector<double> ms;
  for (auto _ : state) {
    // Setup is kept out of the benchmark's timing. The QElapsedTimer separately records how long
    // Terminate alone takes.
    state.PauseTiming();
    std::unique_ptr<StampingPeer> peer;
    auto conn = std::make_unique<TConnTCPfun>(false);
    if (connected) {
      peer = std::make_unique<StampingPeer>(20);
      conn->SetRetryInterval(0);
      conn->SetParams({QStringLiteral("127.0.0.1"), QString::number(peer->port())});
    } else {
      conn->SetParams({QStringLiteral("127.0.0.1"), QStringLiteral("1")});
    }
    conn->Connect();
    if (connected) SpinUntil([&] { return conn->IsConnected(); }, 5000);
    SpinFor(100);
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    conn->Terminate();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  // Sorting only serves to read the largest of the ten stop times.
  std::sort(ms.begin(), ms.end());
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_StopConnection)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The application object exists for the whole run of every registered benchmark.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
