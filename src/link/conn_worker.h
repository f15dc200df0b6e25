// The worker-thread side of a connection: a QObject living on the connection's thread, its own or
// one shared with other connections (TConnWorkerThread). Wake-ups reach it as queued calls by name
// that carry no data; whatever they act on is shared through the connection's own locks and
// atomics.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace qv {

class TConn;
class TConnWorkerThread;

class TConnWorker : public QObject {
  Q_OBJECT

 public:
  // `shared`: the shared thread the worker lives on, or nullptr when it has a thread of its own.
  TConnWorker(TConn* conn, TConnWorkerThread* shared) : conn_(conn), shared_(shared) {}

  // Any thread: queues `fn` to run on the worker thread, in order. Posts that arrive before the
  // worker runs share one wake-up.
  void Post(std::function<void()> fn);
  // Owner thread, after the worker thread has ended: orders everything the worker did before the
  // owner's next steps (thread joins inside Qt are invisible to race detectors).
  void Joined();

 public Q_SLOTS:
  // Worker thread: runs the posted work until none is left.
  void RunPosted();
  void Turn();

 private:
  TConn* conn_;
  TConnWorkerThread* shared_;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  bool runPending_ = false;  // a RunPosted call is queued or under way
};

}  // namespace qv
