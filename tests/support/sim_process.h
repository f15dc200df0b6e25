// Runs the device simulator (tools/sim) as a child process for tests that need a real peer.
// The simulator binary comes from the QV_SIM environment variable (see test_main.cpp).
// The child is started with fork and exec, which race detectors follow, and it ends with the test
// process even when the test dies.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace qvtest {

struct SimDevice {
  QString Serial;
  quint16 DataPort = 0;
  quint16 StatusPort = 0;
  quint16 AudioPort = 0;
};

class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // (Re)starts the simulator with `args` (ephemeral ports unless the args name a port or a fleet)
  // and waits until it reports every device listening. Returns false, with `error()` set, when not.
  bool Start(const QStringList& args, int timeoutMs = 10000);
  void Stop();

  const std::vector<SimDevice>& devices() const { return devices_; }
  const SimDevice& device(size_t i = 0) const { return devices_.at(i); }
  QString error() const { return error_; }
  // Everything the simulator printed on stdout after its start-up lines, up to now.
  QByteArray output();

 private:
  // Reads what is available within `waitMs` into `pending_`; false at end of output.
  bool ReadSome(int waitMs);

  pid_t pid_ = -1;
  int outFd_ = -1;
  std::vector<SimDevice> devices_;
  QString error_;
  QByteArray pending_;
};

}  // namespace qvtest
