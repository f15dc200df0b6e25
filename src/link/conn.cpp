#include "link/conn.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "link/ansi_text.h"
#include "link/conn_worker.h"
#include "link/conn_worker_thread.h"

namespace qv {
namespace {
// Pauses and time-outs are measured on the monotonic clock, so that a change of the wall clock
// neither drops a healthy link nor delays an attempt.
// Longest time one turn of the owner's event loop spends handing items to listeners.
constexpr int kDrainSliceMs = 20;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void TConnWorker::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
    if (runPending_) return;
    runPending_ = true;
  }
  if (shared_)
    shared_->Schedule(this);
  else
    QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

void TConnWorker::RunPosted() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) {
        runPending_ = false;
        return;
      }
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
  }
}

void TConnWorker::Turn() { conn_->Turn(); }

void TConnWorker::Joined() { std::lock_guard lock(mutex_); }

TConn::TConn(bool silent, TConnWorkerThread* shared) : silent_(silent), shared_(shared) {
  worker_ = new TConnWorker(this, shared_);
  if (shared_) {
    worker_->moveToThread(shared_->Thread());
  } else {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("conn-worker"));
    worker_->moveToThread(thread_);
    thread_->start();
  }
  RunOnWorker([this] {
    turnTimer_ = new QTimer(worker_);
    turnTimer_->setSingleShot(true);
    turnTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(turnTimer_, &QTimer::timeout, worker_, [this] { Turn(); });
    receiveTimer_ = new QTimer(worker_);
    receiveTimer_->setSingleShot(true);
    receiveTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(receiveTimer_, &QTimer::timeout, worker_, [this] { CheckReceiveTimeout(); });
    lastAttemptMs_ = NowMs();
  });
}

TConn::~TConn() {
  Terminate();
  buffer_.DropData();
  DrainFor(-1);
  dataListeners_.Clear();
  sentListeners_.Clear();
  statusListeners_.Clear();
}

void TConn::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (shared_) {
    // The shared thread goes on serving other connections: only this connection's part of it
    // ends, including transport objects whose deferred deletion is still pending.
    shared_->Retire(worker_, [this] {
      ShutdownOnWorker();
      const QObjectList rest = worker_->children();
      qDeleteAll(rest);
    });
  } else {
    RunOnWorker([this] {
      ShutdownOnWorker();
      QThread::currentThread()->quit();
    });
    thread_->wait();
    worker_->Joined();
    delete thread_;
    thread_ = nullptr;
  }
  delete worker_;
  worker_ = nullptr;
  connected_ = false;
}

void TConn::ShutdownOnWorker() {
  DoShutdown();
  delete turnTimer_;
  delete receiveTimer_;
  turnTimer_ = nullptr;
  receiveTimer_ = nullptr;
}

QString TConn::GetName() const { return QStringLiteral("Conn"); }

int TConn::GetVersion() const { return 1; }

bool TConn::BeginConnect() {
  connectRequested_ = false;
  if (connected_) {
    PostStatus(stAlreadyConnected);
    return false;
  }
  lastDataMs_ = 0;
  connectRequested_ = true;
  PostStatus(stConnecting);
  return true;
}

bool TConn::Connect() {
  const bool ok = BeginConnect();
  if (ok) Kick();
  return ok;
}

void TConn::Disconnect(TConnStatus state) {
  PostStatus(state);
  dropRequested_ = true;
  Kick();
}

void TConn::ClearBuffer() {
  if (buffer_.DropData()) WakeOwner();
}

QObject* TConn::Worker() const { return worker_; }

void TConn::WakeOwner() { QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection); }

bool TConn::Send(const QByteArray& bytes, qsizetype count) {
  return SendData(bytes, count < 0 ? bytes.size() : count);
}

void TConn::SendText(const QString& text) { Send(ToAnsi(text)); }

void TConn::SetParams(const QStringList&) {}

bool TConn::SendData(const QByteArray& bytes, qsizetype) {
  NotifySent(bytes);
  return false;
}

void TConn::NotifySent(const QByteArray& bytes) {
  if (silent_ || sentListeners_.ActiveCount() == 0) return;
  sentListeners_.Dispatch(this, bytes, int(bytes.size()), Now(), kSentPid);
}

TConnStatus TConn::DoConnect() { return stConnected; }

TConnStatus TConn::DoReceive(QByteArray& chunk) {
  chunk.clear();
  return stConnected;
}

TConnStatus TConn::DoDisconnect() { return stDisconnecting; }

void TConn::DoSend(const QByteArray&) {}

void TConn::Kick() {
  if (!worker_) return;
  // A worker on a shared thread is reached only through its posted work, so that it never has
  // queued events of its own when it is freed.
  if (shared_)
    RunOnWorker([this] { Turn(); });
  else
    QMetaObject::invokeMethod(worker_, "Turn", Qt::QueuedConnection);
}

void TConn::RunOnWorker(std::function<void()> fn) {
  if (worker_) worker_->Post(std::move(fn));
}

void TConn::PostStatus(TConnStatus status) {
  TBuffer::Item item;
  item.Status = status;
  if (buffer_.Post(std::move(item))) WakeOwner();
}

void TConn::Deliver(QByteArray chunk) {
  TBuffer::Item item;
  item.IsData = true;
  item.Data = std::move(chunk);
  item.Arrival = Now();
  item.Pid = ++chunkCounter_;
  lastDataMs_ = NowMs();
  if (buffer_.Post(std::move(item))) WakeOwner();
}

void TConn::Drain() {
  // A backlog is handed over in slices, so that the owner's event loop (the user interface)
  // keeps running while a slow listener works through it.
  if (!DrainFor(kDrainSliceMs)) QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

bool TConn::DrainFor(int budgetMs) {
  QElapsedTimer clock;
  clock.start();
  while (std::optional<TBuffer::Item> item = buffer_.Take()) {
    if (!silent_) {
      if (item->IsData) {
        dataListeners_.Dispatch(this, item->Data, int(item->Data.size()), item->Arrival, item->Pid);
      } else if (item->Status != stStrobe) {
        statusListeners_.Dispatch(this, item->Status);
      }
    }
    if (budgetMs >= 0 && clock.elapsed() >= budgetMs) return false;
  }
  return true;
}

// One turn of the worker: the connect phase, the start of the receive phase of a link that has
// just come up, and the drop phase. A turn that made an attempt leaves the drop to the turn after
// the retry pause, as a polling worker would.
void TConn::Turn() {
  if (!turnTimer_) return;
  bool attempted = false;
  if (connectRequested_) {
    const long long since = NowMs() - lastAttemptMs_;
    if (since > retryInterval_) {
      Attempt();
      attempted = true;
      if (connectRequested_ || dropRequested_)
        turnTimer_->start(retryInterval_ + (connected_ ? 0 : idleInterval_.load()));
    } else if (!turnTimer_->isActive()) {
      turnTimer_->start(int(retryInterval_ - since + 1));
    }
  } else {
    attempts_ = 0;
  }
  if (connected_ && !dropRequested_) {
    if (lastDataMs_ == 0) {
      lastDataMs_ = NowMs();
      ArmReceiveTimer();
    }
    ReceiveNow();
  }
  if (dropRequested_ && !attempted) Drop();
}

void TConn::Attempt() {
  PostStatus(stConnecting);
  lastAttemptMs_ = NowMs();
  TConnStatus r = DoConnect();
  if (r == stConnected) {
    connected_ = true;
    connectRequested_ = false;
    lastDataMs_ = 0;
  } else if (r == stConnecting) {
    if (attempts_ == maxConnectAttempts_) {
      r = stConnectTimeout;
      connectRequested_ = false;
      dropRequested_ = true;
      attempts_ = 0;
      PostStatus(stUnableToConnect);
    } else {
      ++attempts_;
    }
  } else {
    connectRequested_ = false;
    dropRequested_ = true;
    attempts_ = 0;
    PostStatus(stUnableToConnect);
  }
  PostStatus(r);
}

void TConn::NotifyConnected() {
  // The flags change before the state is posted: a listener that sends on stConnected must find
  // the link up.
  connectRequested_ = false;
  connected_ = true;
  lastDataMs_ = NowMs();
  ArmReceiveTimer();
  PostStatus(stConnected);
}

void TConn::NotifyReadable() {
  if (connected_ && !dropRequested_) ReceiveNow();
}

void TConn::NotifyFailure(TConnStatus status) {
  if (!connected_ || dropRequested_) return;
  PostStatus(status);
  dropRequested_ = true;
  Drop();
}

void TConn::ReceiveNow() {
  QByteArray chunk;
  const TConnStatus r = DoReceive(chunk);
  if (r == stConnected) {
    if (!chunk.isEmpty()) Deliver(std::move(chunk));
    return;
  }
  PostStatus(r);
  dropRequested_ = true;
  Drop();
}

void TConn::ArmReceiveTimer() {
  if (receiveTimer_) receiveTimer_->start(receiveTimeout_);
}

void TConn::CheckReceiveTimeout() {
  if (!connected_ || dropRequested_) return;
  const long long elapsed = NowMs() - lastDataMs_;
  if (receiveTimeoutEnabled_ && elapsed >= receiveTimeout_) {
    PostStatus(stSocketError);
    dropRequested_ = true;
    Drop();
    return;
  }
  const long long left =
      receiveTimeoutEnabled_ ? receiveTimeout_ - elapsed : receiveTimeout_.load();
  receiveTimer_->start(int(std::max<long long>(1, left)));
}

void TConn::Drop() {
  dropRequested_ = false;
  connectRequested_ = false;
  if (receiveTimer_) receiveTimer_->stop();
  if (connected_) {
    QByteArray chunk;
    if (DoReceive(chunk) == stConnected && !chunk.isEmpty()) Deliver(std::move(chunk));
    connected_ = false;
    PostStatus(DoDisconnect());
    PostStatus(stDisconnected);
  } else {
    DoAbort();
    PostStatus(stNotConnected);
    PostStatus(stDisconnected);
  }
}

}  // namespace qv
