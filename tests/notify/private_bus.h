// A session bus of the test's own: dbus-daemon started with a configuration that listens in a
// scratch folder, lets anyone own any name and activates no services, so a name nobody owns
// stays without an owner. Stopped and reaped when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qvtest {

class TPrivateBus {
 public:
  // The daemon program, and whether it is installed.
  static QString DaemonProgram();
  static bool DaemonInstalled();

  // Starts the daemon; Address() is empty when it did not start.
  TPrivateBus();
  ~TPrivateBus();
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;

  // The bus address for DBUS_SESSION_BUS_ADDRESS or QDBusConnection::connectToBus.
  QString Address() const { return address_; }
  // What the daemon wrote to its error output so far.
  QString Errors();

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
};

}  // namespace qvtest
