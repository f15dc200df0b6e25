// A device session on a simulated site, as the program runs it without a window (the device
// object with its codec, its connections and the window's core), and the simulator playing a
// fault.
// Records what the user would see (every status strip text) and checks at the end that every
// connection stops promptly.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "devicewin/device_session.h"
#include "fleet/directory_loader.h"
#include "tests/support/sim_process.h"

namespace qvtest {

class DeviceDrill : public ::testing::Test {
 protected:
  // Starts the simulator with `extra` options on ports that a restart gets again, and the core
  // on its site "Site 1". Connections drop a link after `receiveTimeoutMs` without data.
  void Start(const QStringList& extra, int receiveTimeoutMs = 60000);
  // Stops the simulator (the device goes off: every socket closes) and starts it again on the
  // same ports with the same options.
  void StopDevice();
  void RestartDevice();
  void TearDown() override;

  // Connects and waits until the user may work (control granted); false when not in time.
  bool ConnectAndWaitForControl(int timeoutMs = 15000);
  // True once a status strip text ending with `tail` has been shown.
  bool Shown(const QString& tail) const;
  // The texts shown, one per line, for failure messages.
  std::string ShownTexts() const { return shown_.join(QLatin1Char('\n')).toStdString(); }
  // The connection the core made last, or nullptr.
  qv::TConn* Connection() const { return conn_; }
  // The link is down and the window offers "Connect" again.
  bool Idle() const;

  QTemporaryDir dir_;
  SimProcess sim_;
  QStringList simArgs_;
  std::shared_ptr<const qv::TDeviceDirectory> directory_;
  std::unique_ptr<qv::TDeviceSession> session_;
  qv::TDev* dev_ = nullptr;          // the session's
  qv::TDeviceCore* core_ = nullptr;  // the session's
  qv::TConn* conn_ = nullptr;
  QStringList shown_;
  QString busy_;
  int refused_ = 0;
  int receiveTimeoutMs_ = 60000;
};

}  // namespace qvtest
