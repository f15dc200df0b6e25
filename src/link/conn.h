// A connection: a worker thread that brings one link up when asked, reads it, watches it for
// silence and takes it down when asked or when it fails. Received chunks and state changes reach
// the owner thread (the thread that created the connection, normally the user-interface thread)
// through the delivery queue, in posting order; the worker never waits for the owner.
//
// Thread contract: every public operation is called on the owner thread, and every listener is
// called there. The transport steps (Do*) run on the worker thread. A subclass that overrides
// transport steps calls Terminate() in its own destructor.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>

#include "link/buffer.h"
#include "link/clock.h"
#include "link/conn_status.h"
#include "link/listener_list.h"

class QThread;
class QTimer;

namespace qv {

class TConnWorker;
class TConnWorkerThread;

class TConn : public QObject {
  Q_OBJECT

 public:
  // Data listener: (connection, bytes, number of valid bytes, arrival time, chunk number). Chunks
  // are numbered from 1 after the worker starts; sent-data notifications carry kSentPid.
  using DataListeners = TListenerList<TConn*, const QByteArray&, int, TDateTime, uint32_t>;
  using StatusListeners = TListenerList<TConn*, TConnStatus>;
  static constexpr uint32_t kSentPid = 0xFFFFFFFFu;

  // `shared`: a worker thread shared with other connections (not owned; it must outlive this
  // connection's Terminate); nullptr gives the connection a thread of its own.
  explicit TConn(bool silent, TConnWorkerThread* shared = nullptr);
  ~TConn() override;

  virtual QString GetName() const;
  virtual int GetVersion() const;

  // Requests attempts. False (and stAlreadyConnected) when already connected.
  virtual bool Connect();
  // Requests that the link be taken down; `state` is posted first.
  virtual void Disconnect(TConnStatus state);
  // Drops every chunk not yet delivered; states are still delivered.
  virtual void ClearBuffer();
  // Bound on the bytes of received chunks waiting for the owner thread (TBuffer); chunks beyond
  // it are dropped and counted in DeliveryStats.
  void SetDeliveryLimit(qsizetype bytes) { buffer_.SetDataLimit(bytes); }
  TBuffer::Stats DeliveryStats() const { return buffer_.GetStats(); }
  // Transmits the first `count` bytes (-1: all). Always returns false, as the worker reports any
  // failure as a state.
  bool Send(const QByteArray& bytes, qsizetype count = -1);
  // Sends `text` as Windows-1252 bytes (link/ansi_text.h).
  void SendText(const QString& text);
  virtual void SetParams(const QStringList& params);
  bool IsConnected() const { return connected_; }

  // Stops the worker and waits for it; returns within milliseconds in any state. Idempotent. On
  // a shared thread only this connection's work ends; the thread goes on.
  void Terminate();

  bool Silent() const { return silent_; }
  void SetSilent(bool silent) { silent_ = silent; }

  template <class C>
  void ToggleDataHandler(C* obj,
                         void (C::*m)(TConn*, const QByteArray&, int, TDateTime, uint32_t)) {
    dataListeners_.Toggle(obj, m);
  }
  template <class C>
  void ToggleSentHandler(C* obj,
                         void (C::*m)(TConn*, const QByteArray&, int, TDateTime, uint32_t)) {
    sentListeners_.Toggle(obj, m);
  }
  template <class C>
  void ToggleStatusHandler(C* obj, void (C::*m)(TConn*, TConnStatus)) {
    statusListeners_.Toggle(obj, m);
  }
  const DataListeners& DataHandlers() const { return dataListeners_; }
  const StatusListeners& StatusHandlers() const { return statusListeners_; }

  // Timing, in milliseconds. Set before Connect; the defaults are the device link's.
  int RetryInterval() const { return retryInterval_; }
  void SetRetryInterval(int ms) { retryInterval_ = ms; }
  int MaxConnectAttempts() const { return maxConnectAttempts_; }
  void SetMaxConnectAttempts(int n) { maxConnectAttempts_ = n; }
  int ReceiveTimeout() const { return receiveTimeout_; }
  void SetReceiveTimeout(int ms) { receiveTimeout_ = ms; }
  bool ReceiveTimeoutEnabled() const { return receiveTimeoutEnabled_; }
  void SetReceiveTimeoutEnabled(bool on) { receiveTimeoutEnabled_ = on; }
  // Pause of a worker that is not connected before its next turn (the connect retry cadence is
  // RetryInterval + IdleInterval).
  int IdleInterval() const { return idleInterval_; }
  void SetIdleInterval(int ms) { idleInterval_ = ms; }

 protected:
  // Transport steps, worker thread.
  virtual TConnStatus DoConnect();
  virtual TConnStatus DoReceive(QByteArray& chunk);
  virtual TConnStatus DoDisconnect();
  // Gives up an attempt that is still under way, so that it cannot complete after a drop.
  virtual void DoAbort() {}
  // Releases the transport; the last step on the worker thread.
  virtual void DoShutdown() {}
  // Transmits bytes on the worker thread.
  virtual void DoSend(const QByteArray& bytes);

  // Owner thread: notifies the sent-data listeners; subclasses then hand the bytes to DoSend.
  virtual bool SendData(const QByteArray& bytes, qsizetype count);

  // The owner-thread part of Connect: flags and states, no wake-up of the worker.
  bool BeginConnect();
  // Wakes the worker for a turn.
  void Kick();
  // Runs `fn` on the worker thread (queued).
  void RunOnWorker(std::function<void()> fn);
  // A QObject that lives on the worker thread: context and parent of transport objects.
  QObject* Worker() const;

  // Transport notifications, worker thread.
  void NotifyConnected();
  void NotifyReadable();
  void NotifyFailure(TConnStatus status);

  // Any thread; never blocks.
  void PostStatus(TConnStatus status);
  void NotifySent(const QByteArray& bytes);

  std::atomic<bool> connectRequested_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> dropRequested_{false};

 private Q_SLOTS:
  void Drain();

 private:
  friend class TConnWorker;
  void WakeOwner();
  void Turn();
  void Attempt();
  void Drop();
  void ReceiveNow();
  void ArmReceiveTimer();
  void CheckReceiveTimeout();
  void Deliver(QByteArray chunk);
  // Hands queued items to the listeners for at most `budgetMs` (negative: until none is left);
  // false when items were left for a later turn of the owner's event loop.
  bool DrainFor(int budgetMs);
  void ShutdownOnWorker();

  std::atomic<bool> silent_;
  std::atomic<int> retryInterval_{1000};
  std::atomic<int> maxConnectAttempts_{5};
  std::atomic<int> receiveTimeout_{60000};
  std::atomic<bool> receiveTimeoutEnabled_{true};
  std::atomic<int> idleInterval_{1000};
  std::atomic<long long> lastDataMs_{
      0};  // monotonic ms; 0 until the first turn of a connected link

  TBuffer buffer_;
  DataListeners dataListeners_;
  DataListeners sentListeners_;
  StatusListeners statusListeners_;

  TConnWorkerThread* shared_ = nullptr;
  QThread* thread_ = nullptr;  // own thread; nullptr on a shared one
  TConnWorker* worker_ = nullptr;
  bool terminated_ = false;

  // Worker-thread state.
  QTimer* turnTimer_ = nullptr;
  QTimer* receiveTimer_ = nullptr;
  long long lastAttemptMs_ = 0;  // monotonic
  int attempts_ = 0;
  uint32_t chunkCounter_ = 0;
};

}  // namespace qv
