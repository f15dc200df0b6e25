// The local TCP server of the audio relay: listens on one IPv4 port and accepts clients on a
// thread of its own; each accepted socket is adopted by a new connection (TConnTCPfun, created
// through the factory) and kept in a TServerConnection record. Everything else (records,
// handlers, Active, CloseAll) happens on the owner thread, the thread that created the server.
// The accept thread never waits for the owner: it hands descriptors over in a locked list and
// wakes the owner with a queued, data-free call.
#pragma once

#include <QStringList>
#include <atomic>
#include <thread>

#include "audio/serv.h"

namespace qv {

class TServTCPfun : public TServ {
  Q_OBJECT

 public:
  // Pause of the accept thread after a failed accept (for example too many open files), ms.
  static constexpr int kAcceptRetryMs = 200;
  static constexpr int kBacklog = 100;

  // Collects the computer's IPv4 addresses, creates the listening socket and starts the accept
  // thread. The server is inactive, with port 0 and an empty bind address.
  explicit TServTCPfun(TConnFactory factory = DefaultFactory());
  // Stops the accept thread, closes the socket, then ends and reports every live client.
  ~TServTCPfun() override;

  static TConnFactory DefaultFactory();

  bool Active() const override { return active_; }
  // Setting false ends every client; the socket stays bound and listening, so clients that
  // connect meanwhile wait in the backlog. Setting true binds (once) and listens; a failure
  // leaves the server inactive and is returned.
  TServStatus SetActive(bool active) override;
  QString TypeName() const override { return QStringLiteral("TServTCPfun"); }
  int Kind() const override { return 1; }
  TServStatus LastStatus() const { return lastStatus_; }

  // Ignored while active or when equal to the current port. A socket that was bound once cannot
  // be bound to another port: the next activation then fails with AlreadyBound.
  void SetPort(int port);
  int Port() const { return port_; }
  // Dotted IPv4 address to listen on; empty means "0.0.0.0" (every address). Used at binding.
  void SetBindAddress(const QString& address) { bindAddress_ = address; }
  QString BindAddress() const { return bindAddress_; }

  // The computer's IPv4 addresses in dotted form, in the order the system reports them, collected
  // at creation. An index out of range gives an empty text.
  int LocalAddressCount() const { return int(localAddresses_.size()); }
  QString LocalAddress(int index) const { return localAddresses_.value(index); }
  const QStringList& LocalAddresses() const { return localAddresses_; }

  // Accept failures other than "nothing pending" since creation (each followed by a pause).
  int AcceptFailures() const { return acceptFailures_; }

  // Stops the accept thread and waits for it; no client is accepted afterwards. Idempotent.
  void Terminate();

 private Q_SLOTS:
  void TakeAccepted();
  void Sweep();

 private:
  friend class TServerConnection;
  void NoteEnded();
  void AcceptLoop();
  void Wake();
  std::vector<int> TakePending();

  TConnFactory factory_;
  QStringList localAddresses_;
  QString bindAddress_;
  int port_ = 0;
  bool bound_ = false;
  bool boundOnce_ = false;
  bool sweepPending_ = false;
  TServStatus lastStatus_;

  std::atomic<int> listenFd_{-1};
  std::atomic<bool> active_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> acceptFailures_{0};
  int wakeFds_[2] = {-1, -1};
  std::thread thread_;

  std::mutex pendingMutex_;
  std::vector<int> pending_;  // accepted descriptors not yet taken by the owner
  bool takePending_ = false;
};

}  // namespace qv
