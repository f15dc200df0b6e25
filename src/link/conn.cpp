#include "link/conn.h"

#include <QThread>
#include <QTimer>

#include "link/conn_worker.h"
#include "link/conn_worker_thread.h"

namespace qv {
namespace {
// Pauses and time-outs are measured on the monotonic clock, so that a change of the wall clock
// neither drops a healthy link nor delays an attempt.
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
    if (run_pending_) return;
    run_pending_ = true;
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
        run_pending_ = false;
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
    turn_timer_ = new QTimer(worker_);
    turn_timer_->setSingleShot(true);
    turn_timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(turn_timer_, &QTimer::timeout, worker_, [this] { Turn(); });
    receive_timer_ = new QTimer(worker_);
    receive_timer_->setSingleShot(true);
    receive_timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(receive_timer_, &QTimer::timeout, worker_, [this] { CheckReceiveTimeout(); });
    last_attempt_ms_ = NowMs();
  });
}

TConn::~TConn() {
  Terminate();
  buffer_.DropData();
  Drain();
  data_listeners_.Clear();
  sent_listeners_.Clear();
  status_listeners_.Clear();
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
  delete turn_timer_;
  delete receive_timer_;
  turn_timer_ = nullptr;
  receive_timer_ = nullptr;
}

QString TConn::GetName() const { return QStringLiteral("Conn"); }

int TConn::GetVersion() const { return 1; }

bool TConn::BeginConnect() {
  connect_requested_ = false;
  if (connected_) {
    PostStatus(stAlreadyConnected);
    return false;
  }
  last_data_ms_ = 0;
  connect_requested_ = true;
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
  drop_requested_ = true;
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

void TConn::SendText(const QString& text) { Send(text.toLatin1()); }

void TConn::SetParams(const QStringList&) {}

bool TConn::SendData(const QByteArray& bytes, qsizetype) {
  NotifySent(bytes);
  return false;
}

void TConn::NotifySent(const QByteArray& bytes) {
  if (silent_ || sent_listeners_.ActiveCount() == 0) return;
  sent_listeners_.Dispatch(this, bytes, int(bytes.size()), Now(), kSentPid);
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
  item.status = status;
  if (buffer_.Post(std::move(item))) WakeOwner();
}

void TConn::Deliver(QByteArray chunk) {
  TBuffer::Item item;
  item.isData = true;
  item.data = std::move(chunk);
  item.arrival = Now();
  item.pid = ++chunk_counter_;
  last_data_ms_ = NowMs();
  if (buffer_.Post(std::move(item))) WakeOwner();
}

void TConn::Drain() {
  while (std::optional<TBuffer::Item> item = buffer_.Take()) {
    if (silent_) continue;
    if (item->isData) {
      data_listeners_.Dispatch(this, item->data, int(item->data.size()), item->arrival, item->pid);
    } else if (item->status != stStrobe) {
      status_listeners_.Dispatch(this, item->status);
    }
  }
}

// One turn of the worker: the connect phase, the start of the receive phase of a link that has
// just come up, and the drop phase. A turn that made an attempt leaves the drop to the turn after
// the retry pause, as the polling worker of the original device link did.
void TConn::Turn() {
  if (!turn_timer_) return;
  bool attempted = false;
  if (connect_requested_) {
    const long long since = NowMs() - last_attempt_ms_;
    if (since > retry_interval_) {
      Attempt();
      attempted = true;
      if (connect_requested_ || drop_requested_)
        turn_timer_->start(retry_interval_ + (connected_ ? 0 : idle_interval_.load()));
    } else if (!turn_timer_->isActive()) {
      turn_timer_->start(int(retry_interval_ - since + 1));
    }
  } else {
    attempts_ = 0;
  }
  if (connected_ && !drop_requested_) {
    if (last_data_ms_ == 0) {
      last_data_ms_ = NowMs();
      ArmReceiveTimer();
    }
    ReceiveNow();
  }
  if (drop_requested_ && !attempted) Drop();
}

void TConn::Attempt() {
  PostStatus(stConnecting);
  last_attempt_ms_ = NowMs();
  TConnStatus r = DoConnect();
  if (r == stConnected) {
    connected_ = true;
    connect_requested_ = false;
    last_data_ms_ = 0;
  } else if (r == stConnecting) {
    if (attempts_ == max_connect_attempts_) {
      r = stConnectTimeout;
      connect_requested_ = false;
      drop_requested_ = true;
      attempts_ = 0;
      PostStatus(stUnableToConnect);
    } else {
      ++attempts_;
    }
  } else {
    connect_requested_ = false;
    drop_requested_ = true;
    attempts_ = 0;
    PostStatus(stUnableToConnect);
  }
  PostStatus(r);
}

void TConn::NotifyConnected() {
  // The flags change before the state is posted: a listener that sends on stConnected must find
  // the link up.
  connect_requested_ = false;
  connected_ = true;
  last_data_ms_ = NowMs();
  ArmReceiveTimer();
  PostStatus(stConnected);
}

void TConn::NotifyReadable() {
  if (connected_ && !drop_requested_) ReceiveNow();
}

void TConn::NotifyFailure(TConnStatus status) {
  if (!connected_ || drop_requested_) return;
  PostStatus(status);
  drop_requested_ = true;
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
  drop_requested_ = true;
  Drop();
}

void TConn::ArmReceiveTimer() {
  if (receive_timer_) receive_timer_->start(receive_timeout_);
}

void TConn::CheckReceiveTimeout() {
  if (!connected_ || drop_requested_) return;
  const long long elapsed = NowMs() - last_data_ms_;
  if (receive_timeout_enabled_ && elapsed >= receive_timeout_) {
    PostStatus(stSocketError);
    drop_requested_ = true;
    Drop();
    return;
  }
  const long long left =
      receive_timeout_enabled_ ? receive_timeout_ - elapsed : receive_timeout_.load();
  receive_timer_->start(int(std::max<long long>(1, left)));
}

void TConn::Drop() {
  drop_requested_ = false;
  connect_requested_ = false;
  if (receive_timer_) receive_timer_->stop();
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
