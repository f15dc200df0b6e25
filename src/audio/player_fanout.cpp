#include "audio/player_fanout.h"

#include <QThread>

#include "audio/player_conn.h"
#include "link/conn_worker_thread.h"

namespace qv {

TPlayerFanout::TPlayerFanout(TConnWorkerThread* thread) { moveToThread(thread->Thread()); }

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
