#include "audio/player_fanout.h"

#include <QThread>

#include "audio/player_conn.h"
#include "link/conn_worker_thread.h"

namespace qv {

TPlayerFanout::TPlayerFanout(TConnWorkerThread* thread) {
  moveToThread(thread->Thread());
  // The registry is set up on the players' thread, the only one that uses it, so that it never
  // has to be handed over later (a race detector cannot follow such a hand-over across a fork of
  // this process, as tests that start players do). Qt's queue is invisible to race detectors: the
  // lock orders the steps.
  { std::lock_guard lock(mutex_); }
  QMetaObject::invokeMethod(this, "Setup", Qt::BlockingQueuedConnection);
  { std::lock_guard lock(mutex_); }
}

// The players' thread has stopped; the lock orders its last steps before the destruction.
TPlayerFanout::~TPlayerFanout() { std::lock_guard lock(mutex_); }

void TPlayerFanout::Setup() {
  std::lock_guard lock(mutex_);
  players_.reserve(kExpectedPlayers);
}

void TPlayerFanout::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (runPending_) return;
    runPending_ = true;
  }
  QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

void TPlayerFanout::Register(uint64_t id, TPlayerConnTCP* player) { players_[id] = player; }

void TPlayerFanout::Unregister(uint64_t id) { players_.erase(id); }

void TPlayerFanout::RunPosted() {
  std::vector<Job> jobs;
  for (;;) {
    jobs.clear();
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty()) {
        runPending_ = false;
        return;
      }
      jobs.swap(jobs_);
    }
    for (const Job& job : jobs) {
      for (const Target& t : job.Targets) {
        // A write may end a player (and unregister it), so each one is looked up afresh.
        const auto it = players_.find(t.Id);
        if (it != players_.end()) it->second->Write(t.Metadata ? job.WithMetadata : job.Plain);
      }
    }
  }
}

}  // namespace qv
