// The worker-thread side of a connection: a QObject living on the connection's thread. Wake-ups
// reach it as queued calls by name that carry no data; whatever they act on is shared through
// the connection's own locks and atomics.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace qv {

class TConn;

class TConnWorker : public QObject {
  Q_OBJECT

 public:
  explicit TConnWorker(TConn* conn) : conn_(conn) {}

  // Any thread: queues `fn` to run on the worker thread, in order.
  void Post(std::function<void()> fn);
  // Owner thread, after the worker thread has ended: orders everything the worker did before the
  // owner's next steps (thread joins inside Qt are invisible to race detectors).
  void Joined();

 public Q_SLOTS:
  void RunPosted();
  void Turn();

 private:
  TConn* conn_;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace qv
