// The audio relay under load: 100 players on loopback receive a 320 kbit/s stream through the
// relay. Reports the CPU the relay used (share of one core, the feeding device and the players'
// reader excluded), the delay the relay adds from the moment a 512-byte chunk is complete at the
// device until a player has it, and the chunks lost (must be 0).
// QV_RELAY_BENCH_SECONDS shortens the run (default 30 s).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/audio_proxy.h"

namespace {

using Clock = std::chrono::steady_clock;
// Every player must get all records; the run's totals are summed over this many sockets.
constexpr int kPlayers = 100;
constexpr int kChunk = 512;
// 320 kbit/s is 40 000 bytes per second, so a 512-byte chunk is due every 12.8 ms, 78.125 chunks a
// second.
constexpr int kBytesPerSecond = 320000 / 8;

// The feeder stamps records with this clock and the players subtract from the same clock in the
// same process, so the difference is the delay through the relay.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Measures the calling thread only; the feeder and the players call it as their threads end, so
// their CPU stays out of the relay's figure.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU of the relay's threads: the main thread (proxy, server, handlers) and every connection's
// worker; the feeding device and the players' reader are left out.
double RelayCpuSeconds() {
  double ticks = 0;
  QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // The thread name may itself contain spaces or parentheses, so it is taken between the first
    // '(' and the last ')', and the numeric fields are read after the last one.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QByteArray comm = line.mid(open + 1, close - open - 1);
    // Keeps the threads named "conn-worker" and the main thread, whose thread id equals the
    // process id.
    if (comm != "conn-worker" && tid.toInt() != getpid()) continue;
    // Counting from the state field that follows ") ", indices 11 and 12 are the 14th and 15th
    // fields of the stat line, in clock ticks.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13) continue;
    ticks += fields[11].toDouble() + fields[12].toDouble();  // utime, stime
  }
  // Ticks become seconds at the system's tick rate; at 100 ticks a second the figure moves in
  // steps of 10 ms.
  return ticks / double(sysconf(_SC_CLK_TCK));
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Listening on port 0 makes the system pick a free port; the probe closes on return and the relay
// binds that number afterwards.
uint16_t FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  return probe.serverPort();
}

// The device: sends an ICY header, then one 512-byte record every 12.8 ms carrying its number
// and the time it was sent.
struct Feeder {
  int ListenFd = -1;
  uint16_t Port = 0;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Streaming{false};
  double Cpu = 0;
  std::thread Thread;

  // Binds port 0 and reads back the assigned port before the thread starts, so the proxy can be
  // pointed at Port while accept still waits.
  void Start() {
    ListenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    bind(ListenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(ListenFd, 1);
    socklen_t len = sizeof a;
    getsockname(ListenFd, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
    Thread = std::thread([this] { Run(); });
  }
  // Accepts the single expected connection and reads the request once without parsing it. It
  // answers with an ICY header, then sends records until Stop is set or a send falls short.
  void Run() {
    const int fd = accept(ListenFd, nullptr, nullptr);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char request[256];
    [[maybe_unused]] ssize_t n = recv(fd, request, sizeof request, 0);
    const char* header = "ICY 200 OK\r\nicy-br:320\r\ncontent-type:audio/mpeg\r\n\r\n";
    n = send(fd, header, strlen(header), MSG_NOSIGNAL);
    Streaming = true;
    // 1e9 × 512 / 40 000 = 12 800 000 ns.
    const auto period = std::chrono::nanoseconds(int64_t(1e9) * kChunk / kBytesPerSecond);
    auto next = Clock::now();
    char record[kChunk];
    std::memset(record, 0x55, sizeof record);
    for (uint64_t seq = 0; !Stop; ++seq) {
      // The deadline advances by a fixed period from the start rather than from the wake-up, so a
      // late send does not push the later ones back and the average rate stays 40 000 bytes a
      // second.
      std::this_thread::sleep_until(next);
      next += period;
      const int64_t sent = NowNs();
      // Bytes 0–7 carry the sequence number and bytes 8–15 the send time; the rest of the record
      // is 0x55 filler.
      std::memcpy(record, &seq, 8);
      std::memcpy(record + 8, &sent, 8);
      // MSG_NOSIGNAL keeps a closed relay connection from raising SIGPIPE; a short or failed send
      // ends the stream.
      if (send(fd, record, kChunk, MSG_NOSIGNAL) != kChunk) break;
    }
    Cpu = ThreadCpuSeconds();
    close(fd);
  }
};

// The players: connect, ask for the stream, and check every record that arrives.
struct Players {
  // Buffer keeps the bytes not yet forming a whole record; LastSeq stays −1 until the first record
  // so the first one is never counted as a gap.
  struct Player {
    int Fd = -1;
    std::vector<char> Buffer;
    bool HeaderDone = false;
    int64_t LastSeq = -1;
    int64_t Received = 0;
    int64_t Lost = 0;
  };
  std::vector<Player> Players;
  std::vector<int64_t> DelaysUs;
  std::atomic<bool> Stop{false};
  std::atomic<int> Connected{0};
  double Cpu = 0;
  std::thread Thread;

  void Start(uint16_t port) {
    Players.resize(kPlayers);
    Thread = std::thread([this, port] { Run(port); });
  }
  // All sockets are served by one epoll set on this thread. A player whose connect fails gets no
  // request and no registration, and is not counted in Connected.
  void Run(uint16_t port) {
    const int ep = epoll_create1(0);
    for (Player& p : Players) {
      p.Fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a = Loopback(port);
      if (connect(p.Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) continue;
      const char* request = "GET / HTTP/1.0\r\nUser-Agent: bench\r\n\r\n";
      [[maybe_unused]] ssize_t n = send(p.Fd, request, strlen(request), MSG_NOSIGNAL);
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.ptr = &p;
      epoll_ctl(ep, EPOLL_CTL_ADD, p.Fd, &e);
      ++Connected;
    }
    epoll_event events[64];
    char chunk[65536];
    while (!Stop) {
      // The 100 ms timeout lets the loop notice Stop even while no data arrives.
      const int n = epoll_wait(ep, events, 64, 100);
      for (int i = 0; i < n; ++i) {
        Player& p = *static_cast<Player*>(events[i].data.ptr);
        // One read per event; the watch is level-triggered, so data left in the socket wakes the
        // loop again.
        const ssize_t got = recv(p.Fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got <= 0) continue;
        // One timestamp serves every record completed by this read, so a record's delay runs until
        // the read that completed it.
        const int64_t now = NowNs();
        p.Buffer.insert(p.Buffer.end(), chunk, chunk + got);
        size_t at = 0;
        if (!p.HeaderDone) {
          const std::string_view view(p.Buffer.data(), p.Buffer.size());
          const size_t end = view.find("\r\n\r\n");
          // Until the blank line arrives, the bytes stay in Buffer and the whole buffer is
          // searched again on the next read.
          if (end == std::string_view::npos) continue;
          p.HeaderDone = true;
          at = end + 4;
        }
        // Records are read in 512-byte steps from the first byte after the header; a partial
        // record stays in Buffer for the next read.
        while (p.Buffer.size() - at >= size_t(kChunk)) {
          int64_t seq = 0;
          int64_t sent = 0;
          std::memcpy(&seq, p.Buffer.data() + at, 8);
          std::memcpy(&sent, p.Buffer.data() + at + 8, 8);
          // Any number other than the next one counts as loss: after 10, a record numbered 14 adds
          // 3, and a repeated or lower number adds 1.
          if (p.LastSeq >= 0 && seq != p.LastSeq + 1)
            p.Lost += std::max<int64_t>(1, seq - p.LastSeq - 1);
          p.LastSeq = seq;
          ++p.Received;
          DelaysUs.push_back((now - sent) / 1000);
          at += kChunk;
        }
        // Drops the parsed records and, on the first pass, the header too.
        p.Buffer.erase(p.Buffer.begin(), p.Buffer.begin() + long(at));
      }
    }
    Cpu = ThreadCpuSeconds();
    for (Player& p : Players) close(p.Fd);
    close(ep);
  }
};

void BM_RelayHundredPlayers320k(benchmark::State& state) {
  // Run length in seconds from the environment, 30 when unset.
  const int seconds = qEnvironmentVariableIsSet("QV_RELAY_BENCH_SECONDS")
                          ? qEnvironmentVariableIntValue("QV_RELAY_BENCH_SECONDS")
                          : 30;
  for (auto _ : state) {
    Feeder feeder;
    feeder.Start();
    auto proxy = std::make_unique<qv::TAudioProxy>();
    proxy->Host = QStringLiteral("127.0.0.1");
    proxy->Port = feeder.Port;
    proxy->Path = QStringLiteral("/QV7300");
    proxy->SetBindAddress(QStringLiteral("127.0.0.1"));
    const uint16_t port = FreePort();
    proxy->SetLocalPort(port);
    proxy->Connect();
    QElapsedTimer wait;
    wait.start();
    // Pumps this thread's events while waiting, so the proxy created here can connect upstream and
    // start its server; it gives up after 10 s.
    while (!proxy->Server().Active() && wait.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Players players;
    players.Start(port);
    // Uses the same timer as the first wait, so this one ends 20 s after the proxy started, not 20
    // s after the players did.
    while (proxy->Server().ConnectionCount() < kPlayers && wait.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Let every player get its header before measuring.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Delays recorded so far belong to start-up and are left out of the percentiles.
    const size_t skip = players.DelaysUs.size();
    const double cpu0 = RelayCpuSeconds();
    QElapsedTimer run;
    run.start();
    {
      // A real event loop: the relay's thread sleeps until something arrives.
      QEventLoop loop;
      // Quits the loop after the measured time; until then the relay's events run in this loop.
      QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    const double elapsed = run.elapsed() / 1000.0;
    const double cpu1 = RelayCpuSeconds();
    // The players stop first. Then the feeder's Stop is set; its loop checks the flag after each
    // record, at most 12.8 ms later. After that the proxy is destroyed and the feeder thread is
    // joined.
    players.Stop = true;
    players.Thread.join();
    feeder.Stop = true;
    proxy.reset();
    feeder.Thread.join();
    // The listening socket can close only now, after its one connection was accepted and the
    // thread has ended.
    close(feeder.ListenFd);
    // Only the CPU used between the two samples counts, excluding start-up and teardown.
    const double relayCpu = cpu1 - cpu0;

    std::vector<int64_t> d(players.DelaysUs.begin() + long(skip), players.DelaysUs.end());
    std::sort(d.begin(), d.end());
    int64_t lost = 0;
    int64_t received = 0;
    for (const auto& p : players.Players) {
      lost += p.Lost;
      received += p.Received;
    }
    // Nearest rank on the sorted delays, rounding down: with 1001 values, q = 0.99 takes index
    // 990, and q = 1.0 takes the largest value. Microseconds are turned into milliseconds; an
    // empty list gives 0.
    const auto pct = [&d](double q) {
      return d.empty() ? 0.0 : d[size_t(q * double(d.size() - 1))] / 1000.0;
    };
    state.counters["players"] = double(players.Connected);
    // For example, 3 s of CPU over a 30 s window reads 10 % of a core.
    state.counters["relay_cpu_pct_of_core"] = 100.0 * relayCpu / elapsed;
    state.counters["delay_p50_ms"] = pct(0.50);
    state.counters["delay_p99_ms"] = pct(0.99);
    state.counters["delay_max_ms"] = pct(1.0);
    state.counters["chunks_received"] = double(received);
    state.counters["chunks_lost"] = double(lost);
  }
}
// A single iteration timed by wall clock, since the run's length is set by the environment, not by
// the work done.
BENCHMARK(BM_RelayHundredPlayers320k)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before any Qt sockets or timers are created for the proxy.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
