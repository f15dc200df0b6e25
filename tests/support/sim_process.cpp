/*
 * Starts the simulator from QV_SIM with fork and execv, its stdout on a non-blocking pipe, and
 * reads JSON lines until a "ready" event, adding one SimDevice per "listening" event before it.
 * Bytes after the ready line stay in pending_, which output() extends later. Stop sends SIGTERM,
 * then SIGKILL after 3 s, and closes the pipe; Start and the destructor both call it, so one
 * object can be restarted.
 */
#include "tests/support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>

namespace qvtest {

SimProcess::~SimProcess() { Stop(); }

bool SimProcess::ReadSome(int waitMs) {
  pollfd p{outFd_, POLLIN, 0};
  // No data within the wait, or a poll error, still counts as more to come.
  if (::poll(&p, 1, waitMs) <= 0) return true;
  char buf[4096];
  const ssize_t n = ::read(outFd_, buf, sizeof buf);
  // Zero bytes means the child closed its end; EAGAIN only means the non-blocking pipe is empty
  // for now.
  if (n <= 0) return n < 0 && errno == EAGAIN;
  pending_.append(buf, n);
  return true;
}

bool SimProcess::Start(const QStringList& args, int timeoutMs) {
  Stop();
  devices_.clear();
  pending_.clear();
  error_.clear();
  const QByteArray exe = qgetenv("QV_SIM");
  if (exe.isEmpty()) {
    error_ = QStringLiteral("QV_SIM is not set");
    return false;
  }
  QStringList all = args;
  // Port 0 lets the simulator choose ephemeral ports, which it reports in its listening events.
  if (!all.contains(QStringLiteral("--port")) && !all.contains(QStringLiteral("--fleet")))
    all << QStringLiteral("--port") << QStringLiteral("0");
  // storage owns the argument bytes and argv points into it, so argv must be built after storage
  // stops growing.
  std::vector<QByteArray> storage{exe};
  for (const QString& a : all) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error_ = QStringLiteral("pipe failed");
    return false;
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A child whose parent died before prctl took effect has been reparented and exits at once
    // instead of outliving the test.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(fds[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  outFd_ = fds[0];
  if (pid_ < 0) {
    error_ = QStringLiteral("fork failed");
    return false;
  }
  ::fcntl(outFd_, F_SETFL, O_NONBLOCK);

  QElapsedTimer timer;
  timer.start();
  bool ready = false;
  while (!ready && timer.elapsed() < timeoutMs) {
    if (!ReadSome(50)) break;
    qsizetype nl;
    while (!ready && (nl = pending_.indexOf('\n')) >= 0) {
      const QJsonObject o = QJsonDocument::fromJson(pending_.left(nl)).object();
      // Each complete line is dropped once parsed; a line that is not a JSON object yields no
      // event and is ignored.
      pending_.remove(0, nl + 1);
      const QString ev = o.value(QStringLiteral("event")).toString();
      if (ev == QStringLiteral("listening")) {
        SimDevice d;
        d.Serial = o.value(QStringLiteral("serial")).toString();
        d.DataPort = quint16(o.value(QStringLiteral("dataPort")).toInt());
        d.StatusPort = quint16(o.value(QStringLiteral("statusPort")).toInt());
        d.AudioPort = quint16(o.value(QStringLiteral("audioPort")).toInt());
        devices_.push_back(d);
      } else if (ev == QStringLiteral("ready")) {
        ready = true;
      }
    }
  }
  if (!ready) error_ = QStringLiteral("simulator did not report ready");
  return ready;
}

QByteArray SimProcess::output() {
  if (outFd_ >= 0)
    while (ReadSome(0) && pending_.size() < (64 << 20)) {
      pollfd p{outFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) break;
    }
  return pending_;
}

void SimProcess::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (timer.elapsed() > 3000) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      ::usleep(5000);
    }
    pid_ = -1;
  }
  if (outFd_ >= 0) {
    ::close(outFd_);
    outFd_ = -1;
  }
}

}  // namespace qvtest
