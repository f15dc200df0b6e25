// Our audio relay beside Icecast 2 under the same load. The simulated device's MP3 stream
// (qv_sim_audio_serve, 320 kbit/s) is relayed by `qv7300ctl relay` and by icecast2 (a relay of the
// same upstream, configured in a temporary folder); everything listens on 127.0.0.1 only. For each
// number of players, ours and then Icecast get the same load: players opened four at a time that
// read continuously for the measured time. Reported per relay and number of players: the relay
// process's CPU (% of one core, utime + stime from /proc), the audio bytes each player received in
// the measured time against a reader connected straight to the upstream, whether each player's
// bytes are the upstream's own bytes without a gap, players dropped, the longest pause a player
// saw, the time until every player had its answer, and the CPU ratio ours / Icecast.
//
// Usage: relay_vs_icecast [--seconds 30] [--players 100,500,1000] [--kbps 320] [--metadata]
//                         [--only ours|icecast] [--ctl PATH] [--sim PATH] [--icecast PATH]
// Not run by the tests or CI: it takes minutes and needs icecast2 (installed by scripts/setup).
// Take figures on an otherwise quiet machine: the relays, the upstream and the players share it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A new connection opens only while fewer than four are still connecting or waiting for their
// answer.
constexpr int kOpenAtOnce = 4;  // players whose connection is under way at one time
constexpr int kSettleMs = 1000;
// After 120 s the connect phase ends; players still unanswered stay unsettled and count as neither
// answered nor dropped.
constexpr int kConnectLimitMs = 120000;
// A player's place in the reference is found from its first 2048 audio bytes. The search covers
// only the last 4 MiB (4 194 304 bytes) of the reference. A player whose unchecked bytes reach 16
// MiB is marked mismatched.
constexpr size_t kLocateBytes = 2048;                // player bytes used to find its place
constexpr size_t kLocateWindow = size_t(4) << 20;    // searched at the end of the reference
constexpr size_t kMaxUnverified = size_t(16) << 20;  // a player this far ahead is wrong

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// std::exit skips the destructors of main's locals, so child processes are ended by the
// parent-death signal set when they were forked.
void Fail(const std::string& message) {
  std::fprintf(stderr, "relay_vs_icecast: %s\n", message.c_str());
  std::exit(1);
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// The port is free only when checked: the socket closes before return and a child binds the number
// later.
uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    Fail("no free port");
  ::close(fd);
  return ntohs(a.sin_port);
}

// A child process, ended with this program. Its standard output is kept readable when asked for.
class Child {
 public:
  // The child sets a SIGTERM on its parent's death and sends standard error, and standard output
  // unless it is piped, to the log. It then runs argv[0] as a path, without searching PATH; 127 is
  // its exit code if that fails.
  Child(const std::vector<std::string>& argv, const fs::path& log, bool pipeStdout) {
    int out[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of later children; dup2 clears the flag on the copy that
    // becomes standard output.
    if (pipeStdout && ::pipe2(out, O_CLOEXEC) != 0) Fail("pipe");
    pid_ = ::fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (logFd >= 0) {
        ::dup2(logFd, STDERR_FILENO);
        if (!pipeStdout) ::dup2(logFd, STDOUT_FILENO);
      }
      if (pipeStdout) ::dup2(out[1], STDOUT_FILENO);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      _exit(127);
    }
    // The parent closes the write end so that reads see end of file once the child exits.
    if (pipeStdout) {
      ::close(out[1]);
      out_ = out[0];
    }
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  // waitpid with WNOHANG returns 0 while the child runs. Once it has exited, that call reaps it,
  // and later calls fail, so Running stays false.
  bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // One line of standard output, or nothing within `timeoutMs`.
  std::optional<std::string> ReadLine(int timeoutMs) {
    // pending_ can hold several lines from one read; each call returns one, and only reads again
    // when no complete line is left.
    const int64_t end = NowNs() + int64_t(timeoutMs) * 1000000;
    for (;;) {
      const size_t nl = pending_.find('\n');
      if (nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return line;
      }
      const int left = int((end - NowNs()) / 1000000);
      if (out_ < 0 || left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      // A poll timeout or interruption loops back to recheck the deadline.
      if (::poll(&p, 1, left) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      // End of file or an error returns nothing; a last line without a newline is never returned.
      if (n <= 0) return std::nullopt;
      pending_.append(buffer, size_t(n));
    }
  }
  // Sends SIGTERM and checks up to 100 times, 50 ms apart (5 s), then kills with SIGKILL and
  // waits. A second call returns early, since pid_ is then −1.
  void Stop() {
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(50000);
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

// CPU time of a whole process (every thread), seconds.
double ProcessCpuSeconds(pid_t pid) {
  // A process that is gone leaves the line empty, and the result is 0.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  // Fields are split from the character after ") ", as in the other benchmark; indices 11 and 12
  // are utime and stime.
  size_t p = close + 2;
  while (p < line.size() && fields.size() < 13) {
    const size_t space = line.find(' ', p);
    fields.push_back(line.substr(p, space - p));
    if (space == std::string::npos) break;
    p = space + 1;
  }
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / double(::sysconf(_SC_CLK_TCK));
}

// Case-insensitive value of `key` in an HTTP-style header; empty when absent.
std::string HeaderField(std::string_view header, std::string_view key) {
  // Only the copy is lowercased, so `key` must be given in lowercase. The value is cut from the
  // original text up to the next '\r', or to the end when there is none, and leading blanks are
  // removed. For "Icy-MetaInt: 16000\r\n", "icy-metaint:" gives "16000".
  std::string lower(header);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return char(std::tolower(uint8_t(c))); });
  const size_t at = lower.find(key);
  if (at == std::string::npos) return {};
  const size_t end = header.find('\r', at);
  std::string value(header.substr(at + key.size(), end - at - key.size()));
  value.erase(0, value.find_first_not_of(" \t"));
  return value;
}

// The upstream's stream as a reader connected straight to it receives it: one writer thread,
// readers see the bytes below Size().
class Reference {
 public:
  // The buffer is allocated once at full capacity and never moves, so Data() stays valid while the
  // writer thread appends.
  explicit Reference(size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}
  // The thread sees stop_ within one 100 ms poll, so destruction waits at most about that long
  // plus one read.
  ~Reference() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void Start(uint16_t port) {
    thread_ = std::thread([this, port] { Run(port); });
  }
  // The acquire load pairs with the release store in Append: every byte below the returned size is
  // already written when a reader sees it.
  size_t Size() const { return size_.load(std::memory_order_acquire); }
  const char* Data() const { return data_.get(); }
  bool Full() const { return full_; }

 private:
  // Runs on its own thread; Fail here ends the whole program.
  void Run(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("upstream refused");
    // Metadata is refused so that the stored bytes are pure audio, comparable with what the
    // players' parsers keep.
    const std::string request = "GET /QV7300 HTTP/1.0\r\nIcy-MetaData:0\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
      Fail("upstream request");
    std::string header;
    char buffer[65536];
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      std::string_view bytes(buffer, size_t(n));
      if (!headerDone_) {
        header.append(bytes);
        const size_t end = header.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        headerDone_ = true;
        // Bytes that arrived with the header in the same read are the first audio bytes.
        Append(std::string_view(header).substr(end + 4));
        continue;
      }
      Append(bytes);
    }
    ::close(fd);
  }
  // There is one writer, so a relaxed load of its own size is enough. Once a chunk does not fit,
  // it and every later chunk are dropped and Size stops growing, so later player bytes cannot be
  // checked.
  void Append(std::string_view bytes) {
    const size_t size = size_.load(std::memory_order_relaxed);
    if (size + bytes.size() > capacity_) {
      full_ = true;
      return;
    }
    std::memcpy(data_.get() + size, bytes.data(), bytes.size());
    size_.store(size + bytes.size(), std::memory_order_release);
  }

  std::unique_ptr<char[]> data_;
  size_t capacity_;
  std::atomic<size_t> size_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> full_{false};
  bool headerDone_ = false;
  std::thread thread_;
};

struct Player {
  // Connecting lasts until the socket is writable and the request is sent, Requested until a
  // complete header, Streaming while audio flows, and Gone once closed.
  enum class Phase { Connecting, Requested, Streaming, Gone };
  int Fd = -1;
  Phase State = Phase::Connecting;
  std::string Header;
  int MetaInt = 0;
  int AudioLeft = 0;      // audio bytes before the next metadata block
  int MetadataLeft = -1;  // bytes of the current block to skip; -1: its length byte comes next
  std::string Unverified;
  // npos until the player's first bytes have been found in the reference.
  size_t RefPos = std::string::npos;  // where the next audio byte must be in the reference
  bool Mismatch = false;
  bool Dropped = false;
  // WindowBytes and LongestGapNs are reset at the window's start; LastDataNs is the arrival time
  // of the latest audio.
  int64_t WindowBytes = 0;
  int64_t LastDataNs = 0;
  int64_t LongestGapNs = 0;
};

struct RunResult {
  double CpuPercent = 0;
  int Answered = 0;
  int Dropped = 0;
  int Mismatched = 0;
  int Unplaced = 0;
  int64_t MinBytes = 0;
  int64_t MaxBytes = 0;
  int64_t DirectBytes = 0;
  double LongestGapMs = 0;
  double ConnectSeconds = 0;
};

class Load {
 public:
  Load(const Reference& reference, uint16_t port, std::string path, bool metadata)
      : reference_(reference), port_(port), path_(std::move(path)), metadata_(metadata) {}

  // Runs four phases in order: connect, a one-second settle, the measured window and a half-second
  // drain. The window's counters and the relay's CPU are sampled only between the two time marks.
  // Every socket and the epoll set are closed before returning.
  RunResult Run(pid_t relay, int count, int seconds) {
    RunResult result;
    ep_ = ::epoll_create1(EPOLL_CLOEXEC);
    players_.assign(size_t(count), Player{});
    const int64_t start = NowNs();
    int opened = 0;
    int inFlight = 0;
    int settled = 0;  // answered or failed
    while (settled < count && NowNs() - start < int64_t(kConnectLimitMs) * 1000000) {
      while (inFlight < kOpenAtOnce && opened < count) {
        Open(players_[size_t(opened++)]);
        ++inFlight;
      }
      // A player settles the first time it leaves the connecting phases, whether for Streaming or
      // for Gone. A later change from Streaming, such as a drop, returns early and leaves inFlight
      // alone.
      Poll(50, [&](Player& p, Player::Phase before) {
        if (before == Player::Phase::Streaming) return;
        if (p.State == Player::Phase::Streaming || p.State == Player::Phase::Gone) {
          --inFlight;
          ++settled;
        }
      });
    }
    result.ConnectSeconds = double(NowNs() - start) / 1e9;
    const int64_t settleEnd = NowNs() + int64_t(kSettleMs) * 1000000;
    while (NowNs() < settleEnd) Poll(50, nullptr);

    // Bytes and gaps from connecting and settling are discarded so that only the window counts.
    for (Player& p : players_) {
      p.WindowBytes = 0;
      p.LongestGapNs = 0;
    }
    counting_ = true;
    // The reference's growth over the window is what a reader connected straight to the upstream
    // received.
    const size_t ref0 = reference_.Size();
    const double cpu0 = ProcessCpuSeconds(relay);
    const int64_t windowStart = NowNs();
    windowStart_ = windowStart;
    const int64_t windowEnd = windowStart + int64_t(seconds) * 1000000000;
    while (NowNs() < windowEnd)
      Poll(int(std::max<int64_t>(1, (windowEnd - NowNs()) / 1000000)), nullptr);
    const double cpu1 = ProcessCpuSeconds(relay);
    const size_t ref1 = reference_.Size();
    const int64_t ended = NowNs();
    counting_ = false;
    // Bytes already on their way at the end are still checked against the reference.
    const int64_t drainEnd = NowNs() + 500000000;
    while (NowNs() < drainEnd) Poll(50, nullptr);

    // For example, 4.5 s of relay CPU over a 30 s window gives 15 %.
    result.CpuPercent = 100.0 * (cpu1 - cpu0) / (double(ended - windowStart) / 1e9);
    result.DirectBytes = int64_t(ref1 - ref0);
    result.MinBytes = INT64_MAX;
    int64_t longest = 0;
    for (Player& p : players_) {
      if (p.State == Player::Phase::Streaming) {
        ++result.Answered;
        // The silence from the last data, or from the window's start if that is later, to the
        // window's end also counts as a gap.
        longest = std::max({longest, p.LongestGapNs, ended - std::max(p.LastDataNs, windowStart)});
        result.MinBytes = std::min(result.MinBytes, p.WindowBytes);
        result.MaxBytes = std::max(result.MaxBytes, p.WindowBytes);
        // Verifies again, so bytes whose reference arrived during the drain are checked too.
        Verify(p);
        // Streaming players never located in the reference are reported with the mismatched ones.
        if (p.RefPos == std::string::npos) ++result.Unplaced;
      }
      result.Dropped += p.Dropped ? 1 : 0;
      result.Mismatched += p.Mismatch ? 1 : 0;
      if (p.Fd >= 0) ::close(p.Fd);
      p.Fd = -1;
    }
    // With no streaming player, the minimum shows 0 instead of the sentinel.
    if (result.MinBytes == INT64_MAX) result.MinBytes = 0;
    result.LongestGapMs = double(longest) / 1e6;
    ::close(ep_);
    players_.clear();
    return result;
  }

 private:
  // A non-blocking connect normally reports EINPROGRESS; its completion shows up as writability on
  // the epoll set.
  void Open(Player& p) {
    p.Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(port_);
    if (::connect(p.Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
      Gone(p, true);
      return;
    }
    epoll_event e{};
    e.events = EPOLLOUT | EPOLLIN;
    e.data.ptr = &p;
    ::epoll_ctl(ep_, EPOLL_CTL_ADD, p.Fd, &e);
  }

  // Only the first call counts; a later call keeps the earlier phase and dropped flag.
  void Gone(Player& p, bool dropped) {
    if (p.State == Player::Phase::Gone) return;
    p.State = Player::Phase::Gone;
    p.Dropped = dropped;
    if (p.Fd >= 0) ::close(p.Fd);
    p.Fd = -1;
  }

  // When onChange is nullptr, if constexpr removes the callback code; otherwise the callback gets
  // the phase a player had before handling, but only if the phase changed.
  template <class F>
  void Poll(int timeoutMs, const F& onChange) {
    // At most 256 events per wait; the rest stay ready, level-triggered, for the next call.
    epoll_event events[256];
    const int n = ::epoll_wait(ep_, events, 256, timeoutMs);
    for (int i = 0; i < n; ++i) {
      Player& p = *static_cast<Player*>(events[i].data.ptr);
      const Player::Phase before = p.State;
      Handle(p, events[i].events);
      if constexpr (!std::is_same_v<F, std::nullptr_t>) {
        if (p.State != before) onChange(p, before);
      }
    }
  }

  void Handle(Player& p, uint32_t events) {
    if (p.State == Player::Phase::Gone) return;
    if (p.State == Player::Phase::Connecting) {
      // SO_ERROR holds the outcome of the non-blocking connect.
      int error = 0;
      socklen_t len = sizeof error;
      ::getsockopt(p.Fd, SOL_SOCKET, SO_ERROR, &error, &len);
      if (error != 0 || (events & (EPOLLERR | EPOLLHUP))) return Gone(p, true);
      if (!(events & EPOLLOUT)) return;
      // With --metadata the request asks the relay to insert metadata blocks, which Take then
      // strips out.
      const std::string request = "GET " + path_ + " HTTP/1.0\r\nUser-Agent: relay_vs_icecast\r\n" +
                                  (metadata_ ? "Icy-MetaData:1\r\n" : "") + "\r\n";
      if (::send(p.Fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        return Gone(p, true);
      // The watch drops EPOLLOUT after the request, since a writable socket would otherwise wake
      // every wait.
      p.State = Player::Phase::Requested;
      epoll_event e{};
      e.events = EPOLLIN;
      e.data.ptr = &p;
      ::epoll_ctl(ep_, EPOLL_CTL_MOD, p.Fd, &e);
      return;
    }
    char buffer[65536];
    // Reads until the socket is empty; a read shorter than the buffer is taken to mean nothing
    // more is waiting.
    for (;;) {
      const ssize_t n = ::recv(p.Fd, buffer, sizeof buffer, MSG_DONTWAIT);
      // A zero-length read means the relay closed the connection, which counts as a drop.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return Gone(p, true);
      if (n < 0) return;
      Take(p, std::string_view(buffer, size_t(n)));
      if (size_t(n) < sizeof buffer) return;
    }
  }

  void Take(Player& p, std::string_view bytes) {
    if (p.State == Player::Phase::Requested) {
      p.Header.append(bytes);
      const size_t end = p.Header.find("\r\n\r\n");
      if (end == std::string::npos) {
        // A header over 64 KiB without its end is treated as a failed answer.
        if (p.Header.size() > 65536) Gone(p, true);
        return;
      }
      const std::string rest = p.Header.substr(end + 4);
      p.Header.resize(end + 4);
      // Any status line without " 200 " drops the player.
      if (p.Header.find(" 200 ") == std::string::npos) return Gone(p, true);
      // Without an icy-metaint field, atoi gives 0 and every later byte is audio.
      p.MetaInt = std::atoi(HeaderField(p.Header, "icy-metaint:").c_str());
      p.AudioLeft = p.MetaInt;
      p.State = Player::Phase::Streaming;
      p.LastDataNs = NowNs();
      Audio(p, rest);
      return;
    }
    if (p.MetaInt <= 0) return Audio(p, bytes);
    size_t at = 0;
    // Alternates MetaInt audio bytes, one length byte counted in units of 16, and that many
    // metadata bytes. With MetaInt 16000 and a length byte of 2, 16000 audio bytes are followed by
    // 32 skipped bytes. The state carries across reads, so a block split between reads resumes
    // correctly.
    while (at < bytes.size()) {
      if (p.AudioLeft > 0) {
        const size_t take = std::min(size_t(p.AudioLeft), bytes.size() - at);
        Audio(p, bytes.substr(at, take));
        p.AudioLeft -= int(take);
        at += take;
        continue;
      }
      if (p.MetadataLeft < 0) {
        p.MetadataLeft = 16 * uint8_t(bytes[at++]);
        continue;
      }
      const size_t skip = std::min(size_t(p.MetadataLeft), bytes.size() - at);
      at += skip;
      p.MetadataLeft -= int(skip);
      if (p.MetadataLeft == 0) {
        p.MetadataLeft = -1;
        p.AudioLeft = p.MetaInt;
      }
    }
  }

  // Gaps and bytes are counted only inside the window; LastDataNs is updated always, so the first
  // gap in the window runs from the window's start.
  void Audio(Player& p, std::string_view audio) {
    if (audio.empty()) return;
    const int64_t now = NowNs();
    if (counting_) {
      p.WindowBytes += int64_t(audio.size());
      p.LongestGapNs = std::max(p.LongestGapNs, now - std::max(p.LastDataNs, windowStart_));
    }
    p.LastDataNs = now;
    p.Unverified.append(audio);
    Verify(p);
  }

  // Compares what the player got with the reference as far as the reference reaches.
  void Verify(Player& p) {
    // Once mismatched, the bytes are no longer kept or compared.
    if (p.Mismatch) {
      p.Unverified.clear();
      return;
    }
    const size_t size = reference_.Size();
    const char* ref = reference_.Data();
    if (p.RefPos == std::string::npos) {
      if (p.Unverified.size() < kLocateBytes) return;
      // Searches only the reference's newest 4 MiB: at a size of 10 MiB the search starts at 6
      // MiB, and a smaller reference is searched whole.
      const size_t from = size > kLocateWindow ? size - kLocateWindow : 0;
      // memmem returns the first place where the player's first 2048 bytes appear.
      const void* at = ::memmem(ref + from, size - from, p.Unverified.data(), kLocateBytes);
      if (!at) {
        if (p.Unverified.size() > kMaxUnverified) p.Mismatch = true;
        return;
      }
      p.RefPos = size_t(static_cast<const char*>(at) - ref);
    }
    // Compares only as far as the reference reaches; the rest waits in Unverified for the
    // reference to grow.
    const size_t n = std::min(p.Unverified.size(), size - p.RefPos);
    if (std::memcmp(ref + p.RefPos, p.Unverified.data(), n) != 0) p.Mismatch = true;
    p.RefPos += n;
    p.Unverified.erase(0, n);
    // A player whose bytes run 16 MiB ahead of what the reference can confirm is counted as
    // mismatched.
    if (p.Unverified.size() > kMaxUnverified) p.Mismatch = true;
  }

  const Reference& reference_;
  uint16_t port_;
  std::string path_;
  bool metadata_;
  int ep_ = -1;
  std::vector<Player> players_;
  bool counting_ = false;
  int64_t windowStart_ = 0;
};

// Waits until a request for `path` on `port` is answered "200"; false after `timeoutMs`.
bool WaitServing(uint16_t port, const std::string& path, int timeoutMs) {
  // Retries every 200 ms until the deadline; each try waits up to 20 polls of 100 ms for a
  // complete header.
  const int64_t end = NowNs() + int64_t(timeoutMs) * 1000000;
  while (NowNs() < end) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(port);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      for (int i = 0; i < 20 && got.find("\r\n\r\n") == std::string::npos; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
      }
    }
    ::close(fd);
    const size_t line = got.find("\r\n");
    // Only the status line is checked; the body is never read.
    if (line != std::string::npos && got.substr(0, line).find(" 200 ") != std::string::npos)
      return true;
    ::usleep(200000);
  }
  return false;
}

// The relay section pulls /QV7300 from the upstream into the local /relay mount all the time, not
// on demand, without the upstream's metadata. The client limit is passed in, and logs go to `dir`.
std::string IcecastConfig(uint16_t port, uint16_t upstream, const fs::path& dir, int clients) {
  std::string security;
  if (::geteuid() == 0) {
    // Icecast refuses to run as root; it drops to an unprivileged user after binding.
    security =
        "  <security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group>"
        "</changeowner></security>\n";
  }
  return "<icecast>\n"
         "  <location>loopback</location>\n  <admin>bench@localhost</admin>\n"
         "  <limits>\n    <clients>" +
         std::to_string(clients) +
         "</clients>\n    <sources>2</sources>\n    <queue-size>1048576</queue-size>\n"
         "    <client-timeout>30</client-timeout>\n    <header-timeout>15</header-timeout>\n"
         "    <source-timeout>10</source-timeout>\n    <burst-size>65536</burst-size>\n"
         "  </limits>\n"
         "  <authentication>\n    <source-password>bench</source-password>\n"
         "    <relay-password>bench</relay-password>\n    <admin-user>admin</admin-user>\n"
         "    <admin-password>bench</admin-password>\n  </authentication>\n"
         "  <hostname>127.0.0.1</hostname>\n"
         "  <listen-socket>\n    <port>" +
         std::to_string(port) +
         "</port>\n    <bind-address>127.0.0.1</bind-address>\n  </listen-socket>\n"
         "  <relay>\n    <server>127.0.0.1</server>\n    <port>" +
         std::to_string(upstream) +
         "</port>\n    <mount>/QV7300</mount>\n    <local-mount>/relay</local-mount>\n"
         "    <on-demand>0</on-demand>\n    "
         "<relay-shoutcast-metadata>0</relay-shoutcast-metadata>\n"
         "  </relay>\n"
         "  <fileserve>0</fileserve>\n"
         "  <paths>\n    <basedir>/usr/share/icecast2</basedir>\n    <logdir>" +
         dir.string() +
         "</logdir>\n    <webroot>/usr/share/icecast2/web</webroot>\n"
         "    <adminroot>/usr/share/icecast2/admin</adminroot>\n  </paths>\n"
         "  <logging>\n    <accesslog>icecast-access.log</accesslog>\n"
         "    <errorlog>icecast-error.log</errorlog>\n    <loglevel>2</loglevel>\n  </logging>\n" +
         security + "</icecast>\n";
}

// Looks through PATH in order for an executable `name`, and uses /usr/bin:/bin when PATH is unset;
// an empty string means none was found.
std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const fs::path candidate = fs::path(std::string(dirs.substr(0, colon))) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

struct Options {
  int Seconds = 30;
  std::vector<int> Players = {100, 500, 1000};
  int Kbps = 320;
  bool Metadata = false;
  bool Ours = true;
  bool Icecast2 = true;
  std::string Ctl;
  std::string Sim;
  std::string Icecast;
};

Options Parse(int argc, char** argv) {
  Options o;
  // Default tool paths are taken relative to this program's own folder, resolved through
  // /proc/self/exe.
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  o.Ctl = (self / "../tools/ctl/qv7300ctl").lexically_normal().string();
  o.Sim = (self / "../tools/sim/audio/qv_sim_audio_serve").lexically_normal().string();
  o.Icecast = Which("icecast2");
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--metadata") {
      o.Metadata = true;
    } else if (a == "--seconds" && hasValue) {
      // A value that is missing or not a number reads as 0 and is raised to the minimum: 1 second,
      // or 8 kbit/s for --kbps.
      o.Seconds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--kbps" && hasValue) {
      o.Kbps = std::max(8, std::atoi(argv[++i]));
    } else if (a == "--players" && hasValue) {
      o.Players.clear();
      std::string_view list = argv[++i];
      while (!list.empty()) {
        const size_t comma = list.find(',');
        const int n = std::atoi(std::string(list.substr(0, comma)).c_str());
        // Entries that are zero, negative or not numbers are skipped; if none remain, the program
        // stops after parsing.
        if (n > 0) o.Players.push_back(n);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    } else if (a == "--only" && hasValue) {
      // For profiling one of them; the ratio needs both.
      const std::string_view which = argv[++i];
      // Any value other than "ours" or "icecast" turns off both relays.
      o.Ours = which == "ours";
      o.Icecast2 = which == "icecast";
    } else if (a == "--ctl" && hasValue) {
      o.Ctl = argv[++i];
    } else if (a == "--sim" && hasValue) {
      o.Sim = argv[++i];
    } else if (a == "--icecast" && hasValue) {
      o.Icecast = argv[++i];
    } else {
      // An unknown argument, or an option without its value, ends with the usage text.
      Fail(
          "usage: relay_vs_icecast [--seconds N] [--players N,N,...] [--kbps N] [--metadata] "
          "[--only ours|icecast] [--ctl PATH] [--sim PATH] [--icecast PATH]");
    }
  }
  if (o.Players.empty()) Fail("--players needs at least one number");
  if (o.Icecast.empty()) Fail("icecast2 not found; scripts/setup installs it");
  for (const std::string& program : {o.Ctl, o.Sim, o.Icecast}) {
    if (::access(program.c_str(), X_OK) != 0) Fail(program + " is not an executable program");
  }
  return o;
}

// The "every byte" column is answered players minus mismatched and unplaced ones, and the
// mismatched column shows those two together.
void PrintRow(int players, const char* name, const RunResult& r, const std::string& ratio) {
  std::printf(
      "| %5d | %-7s | %6.1f | %5s | %8lld | %8lld..%-8lld | %4d/%-4d | %4d | %4d | %7.1f | %6.2f "
      "|\n",
      players, name, r.CpuPercent, ratio.c_str(), static_cast<long long>(r.DirectBytes),
      static_cast<long long>(r.MinBytes), static_cast<long long>(r.MaxBytes),
      r.Answered - r.Mismatched - r.Unplaced, r.Answered, r.Dropped, r.Mismatched + r.Unplaced,
      r.LongestGapMs, r.ConnectSeconds);
  // Flushes so that each row appears as soon as its run ends, even when the output is piped.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  ::signal(SIGPIPE, SIG_IGN);
  // Every player is a descriptor here and in the relay under test, which inherit the limit.
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  // Raises the soft limit to the hard one; children started later inherit it.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  const int most = *std::max_element(o.Players.begin(), o.Players.end());
  // Each player needs a socket here and one in the relay, plus 64 to spare: 1000 players need
  // 2064.
  if (limit.rlim_cur < rlim_t(most) * 2 + 64)
    Fail("the descriptor limit is too low for the players");

  char templ[] = "/tmp/relay_vs_icecast.XXXXXX";
  if (!::mkdtemp(templ)) Fail("no temporary folder");
  const fs::path dir = templ;
  ::chmod(dir.c_str(), 0777);  // Icecast writes its logs there after dropping root

  // Port 0 lets the simulator choose its own port; its standard output is piped so that the chosen
  // port can be read.
  Child sim({o.Sim, "--port", "0", "--kbps", std::to_string(o.Kbps)}, dir / "sim.log", true);
  uint16_t upstream = 0;
  // Reads lines, waiting up to 10 s for each, until one carries the audio port; a timeout or end
  // of output leaves upstream at 0.
  while (const auto line = sim.ReadLine(10000)) {
    const std::string port = HeaderField(*line, "\"audioport\":");
    if (!port.empty()) {
      upstream = uint16_t(std::atoi(port.c_str()));
      break;
    }
  }
  if (upstream == 0) Fail("the simulated upstream did not start (see " + dir.string() + ")");

  // Room for the whole run at twice the nominal rate.
  const size_t perSecond = size_t(o.Kbps) * 1000 / 8;
  // Two runs per player count, each allowed its seconds plus 60, plus 120 s, all doubled: with the
  // defaults this is 3 × 2 × 90 + 120 = 660 s. At 40 000 bytes a second that is 52.8 MB.
  const size_t runSeconds = o.Players.size() * 2 * size_t(o.Seconds + 60) + 120;
  Reference reference(perSecond * runSeconds * 2);
  reference.Start(upstream);

  const uint16_t oursPort = FreePort();
  Child ours({o.Ctl, "relay", "127.0.0.1:" + std::to_string(upstream), "--local-port",
              std::to_string(oursPort), "--bind", "127.0.0.1", "--json"},
             dir / "ours.log", false);
  const uint16_t icecastPort = FreePort();
  {
    std::ofstream config(dir / "icecast.xml");
    // 100 clients above the largest load leave room for the readiness probe and any other extra
    // connections.
    config << IcecastConfig(icecastPort, upstream, dir, most + 100);
  }
  Child icecast({o.Icecast, "-c", (dir / "icecast.xml").string()}, dir / "icecast.log", false);
  // Both relays must answer 200 before any load starts, since the players would otherwise be
  // dropped at once.
  if (!WaitServing(oursPort, "/", 30000))
    Fail("our relay did not start (see " + dir.string() + ")");
  if (!WaitServing(icecastPort, "/relay", 30000))
    Fail("Icecast did not start relaying (see " + dir.string() + ")");

  double load[3] = {0, 0, 0};
  ::getloadavg(load, 3);
  std::printf(
      "relay_vs_icecast: %d kbit/s upstream, %d s per run, players %s metadata, load "
      "average %.2f before the run\n\n",
      o.Kbps, o.Seconds, o.Metadata ? "asking for" : "without", load[0]);
  std::printf(
      "| players | relay | CPU %% of a core | ours/Icecast | direct reader bytes | bytes "
      "per player (min..max) | players with every byte | dropped | mismatched | longest "
      "gap ms | connect all s |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  // The two relays are loaded one after the other, never together, and checked against the same
  // reference.
  for (const int n : o.Players) {
    RunResult a, b;
    if (o.Ours) {
      Load load(reference, oursPort, "/", o.Metadata);
      a = load.Run(ours.Pid(), n, o.Seconds);
      if (!ours.Running()) Fail("our relay ended during the run");
    }
    if (o.Icecast2) {
      Load load(reference, icecastPort, "/relay", o.Metadata);
      b = load.Run(icecast.Pid(), n, o.Seconds);
      if (!icecast.Running()) Fail("Icecast ended during the run");
    }
    char ratio[32];
    // The ratio is 0 when the other relay's CPU is 0, for example when it was not run.
    std::snprintf(ratio, sizeof ratio, "%.2f", b.CpuPercent > 0 ? a.CpuPercent / b.CpuPercent : 0);
    if (o.Ours) PrintRow(n, "ours", a, o.Icecast2 ? ratio : "");
    if (o.Icecast2) PrintRow(n, "Icecast", b, "");
  }
  if (reference.Full())
    std::printf("\nwarning: the reference outgrew its room; late bytes unchecked\n");
  // The children are stopped before their temporary folder, which holds their logs and the config
  // file, is removed.
  ours.Stop();
  icecast.Stop();
  sim.Stop();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
