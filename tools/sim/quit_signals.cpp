/*
 * Turns SIGTERM and SIGINT into a quit of the Qt event loop by passing one byte from the signal
 * handler through a socket pair to a notifier.
 */
#include "tools/sim/quit_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace qvsim {

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int) {
  const char b = 1;
  // The handler only calls write(); the byte goes into one end and is read from the other.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &b, 1);
}

}  // namespace

QString InstallQuitSignals(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
    return QStringLiteral("cannot create the signal socket pair");
  auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    // Disabled after the first signal, so later signals do not call quit again.
    notifier->setEnabled(false);
    char b;
    [[maybe_unused]] const ssize_t n = ::read(g_pipe[1], &b, 1);
    QCoreApplication::quit();
  });
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &sa, nullptr) != 0 || ::sigaction(SIGINT, &sa, nullptr) != 0)
    return QStringLiteral("cannot install the signal handlers");
  return {};
}

}  // namespace qvsim
