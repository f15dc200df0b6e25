// A worker thread that several connections share. Their workers live on it and run their posted
// work in turns: one wake-up of the thread serves every connection that has work by then, so a
// block sent to many connections costs one wake-up instead of one per connection.
//
// Thread contract: created, stopped and destroyed on its owner's thread; every connection on it
// is terminated (on that same thread) before Stop. Schedule may be called from any thread.
#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class QThread;

namespace qv {

class TConnWorker;

class TConnWorkerThread : public QObject {
  Q_OBJECT

 public:
  TConnWorkerThread();
  // Stops the thread (see Stop).
  ~TConnWorkerThread() override;
  TConnWorkerThread(const TConnWorkerThread&) = delete;
  TConnWorkerThread& operator=(const TConnWorkerThread&) = delete;

  // Owner thread: ends the thread and waits for it. Idempotent.
  void Stop();
  QThread* Thread() const { return thread_; }

  // Any thread: `worker`, which lives on this thread, has posted work to run.
  void Schedule(TConnWorker* worker);
  // Owner thread: posts `last` as the worker's final work and returns once it has run and the
  // thread no longer touches the worker, which the caller may then free.
  void Retire(TConnWorker* worker, std::function<void()> last);

 private Q_SLOTS:
  void RunReady();

 private:
  QThread* thread_ = nullptr;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<TConnWorker*> ready_;  // in scheduling order
  bool runPending_ = false;          // a RunReady call is queued or under way
  TConnWorker* running_ = nullptr;   // the worker whose work is under way
};

}  // namespace qv
