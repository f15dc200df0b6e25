/*
 * Runs one QThread shared by several connection workers. Schedule queues a worker and posts at
 * most one RunReady call, which then drains batches of ready workers until none remain. A mutex
 * guards the ready list, the pending flag and the running worker, and a condition variable lets
 * Retire wait for a worker's last job to finish.
 */
#include "link/conn_worker_thread.h"

#include <QThread>
#include <memory>

#include "link/conn_worker.h"

namespace qv {

TConnWorkerThread::TConnWorkerThread() {
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("conn-worker"));
  // The object is moved onto its own thread so that queued RunReady calls execute there.
  moveToThread(thread_);
  thread_->start();
}

TConnWorkerThread::~TConnWorkerThread() { Stop(); }

void TConnWorkerThread::Stop() {
  if (!thread_) return;
  thread_->quit();
  thread_->wait();
  { std::lock_guard lock(mutex_); }
  delete thread_;
  thread_ = nullptr;
}

void TConnWorkerThread::Schedule(TConnWorker* worker) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(worker);
    if (runPending_) return;
    runPending_ = true;
  }
  QMetaObject::invokeMethod(this, "RunReady", Qt::QueuedConnection);
}

void TConnWorkerThread::RunReady() {
  std::vector<TConnWorker*> batch;
  for (;;) {
    batch.clear();
    {
      std::lock_guard lock(mutex_);
      if (ready_.empty()) {
        runPending_ = false;
        return;
      }
      batch.swap(ready_);
    }
    for (TConnWorker* worker : batch) {
      {
        std::lock_guard lock(mutex_);
        running_ = worker;
      }
      worker->RunPosted();
      {
        std::lock_guard lock(mutex_);
        running_ = nullptr;
      }
      idle_.notify_all();
    }
  }
}

void TConnWorkerThread::Retire(TConnWorker* worker, std::function<void()> last) {
  // The flag lives with the posted function, not on this stack frame.
  auto done = std::make_shared<bool>(false);
  worker->Post([this, done, last = std::move(last)] {
    last();
    std::lock_guard lock(mutex_);
    *done = true;
  });
  std::unique_lock lock(mutex_);
  // Waiting for running_ to differ from the worker as well ensures RunReady has left this worker's
  // RunPosted.
  idle_.wait(lock, [&] { return *done && running_ != worker; });
}

}  // namespace qv
