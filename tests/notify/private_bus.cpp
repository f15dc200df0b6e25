/*
 * Runs dbus-daemon as a child process for tests: the constructor writes a bus configuration into
 * the temporary folder, starts the daemon with --nofork so that QProcess tracks the daemon itself,
 * and reads the address it prints. A failed write, start or read leaves address_ empty, which
 * callers check before they use the bus. The destructor ends the process, first asking it to stop
 * and then killing it.
 */
#include "tests/notify/private_bus.h"

#include <QFile>
#include <QFileInfo>

namespace qvtest {

namespace {

// The daemon listens on a socket created in the folder, accepts EXTERNAL authentication and lets
// any peer send to and own any name. No service folder is listed.
QByteArray Config(const QString& folder) {
  return QByteArrayLiteral(
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig>\n"
             "  <type>session</type>\n"
             "  <listen>unix:dir=") +
         folder.toUtf8() +
         QByteArrayLiteral(
             "</listen>\n"
             "  <auth>EXTERNAL</auth>\n"
             "  <policy context=\"default\">\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n");
}

// The same bound applies to starting, to waiting for the address line and to each wait on
// shutdown.
constexpr int kStartTimeoutMs = 10'000;

}  // namespace

QString TPrivateBus::DaemonProgram() { return QStringLiteral(QV_TEST_DBUS_DAEMON); }

bool TPrivateBus::DaemonInstalled() {
  const QFileInfo program(DaemonProgram());
  return program.isFile() && program.isExecutable();
}

TPrivateBus::TPrivateBus() {
  const QString config = dir_.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  // If the configuration cannot be written, no daemon is started and the address stays empty.
  if (!file.open(QIODevice::WriteOnly) || file.write(Config(dir_.path())) < 0) return;
  file.close();
  daemon_.start(DaemonProgram(), {QStringLiteral("--config-file=") + config,
                                  QStringLiteral("--print-address"), QStringLiteral("--nofork")});
  if (!daemon_.waitForStarted(kStartTimeoutMs)) return;
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(kStartTimeoutMs)) {
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

TPrivateBus::~TPrivateBus() {
  // Nothing to stop when the daemon never started or has already exited.
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  // Ask first; kill only if the daemon is still running after the timeout, then wait again so it
  // is reaped.
  if (!daemon_.waitForFinished(kStartTimeoutMs)) {
    daemon_.kill();
    daemon_.waitForFinished(kStartTimeoutMs);
  }
}

// readAllStandardError consumes what it returns, so a later call gives only newer output.
QString TPrivateBus::Errors() { return QString::fromUtf8(daemon_.readAllStandardError()); }

}  // namespace qvtest
