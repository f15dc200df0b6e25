// Runs the device simulator (tools/sim) as a child process for tests that need a real peer.
// The simulator binary comes from the QV_SIM environment variable, which ctest sets.
#pragma once

#include <QProcess>
#include <QStringList>
#include <memory>
#include <vector>

namespace qvtest {

struct SimDevice {
  QString serial;
  quint16 dataPort = 0;
  quint16 statusPort = 0;
  quint16 audioPort = 0;
};

class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts the simulator with `args` (ephemeral ports unless the args name a port) and waits until
  // it reports every device listening. Returns false, with `error()` set, when it does not.
  bool Start(const QStringList& args, int timeoutMs = 10000);
  void Stop();

  const std::vector<SimDevice>& devices() const { return devices_; }
  const SimDevice& device(size_t i = 0) const { return devices_.at(i); }
  QString error() const { return error_; }
  // Everything the simulator printed on stdout after its start-up lines.
  QByteArray output();

 private:
  std::unique_ptr<QProcess> proc_;
  std::vector<SimDevice> devices_;
  QString error_;
  QByteArray rest_;
};

}  // namespace qvtest
