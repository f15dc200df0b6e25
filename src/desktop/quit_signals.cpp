/*
 * Forwards SIGINT and SIGTERM to the event loop. The handler writes one byte to a socket pair; a
 * notifier on the other end runs the callback on the application's thread, then disables itself so
 * later signals do nothing.
 */
#include "desktop/quit_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace qv {
namespace {
int g_pipe[2] = {-1, -1};

void Handler(int) {
  const char c = 1;
  // write is async-signal-safe, unlike any Qt call, so the handler does nothing else.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}
}  // namespace

void OnQuitSignal(std::function<void()> onQuit) {
  if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
  // Owned by the application object, which ends with the program.
  auto* notifier =
      new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [notifier, fn = std::move(onQuit)] {
    char c;
    [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &c, 1);
    notifier->setEnabled(false);
    fn();
  });
  struct sigaction sa {};
  sa.sa_handler = Handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace qv
