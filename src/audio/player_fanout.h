// Hands blocks of bytes to many player connections at once: the owner posts one job naming the
// players (by id) and the bytes, and the players' shared worker thread writes them in one turn.
// Jobs run in posting order, so a player's answer posted before its first audio reaches it first.
// A player is found by its id only while it is registered; a job for a player that has gone is
// skipped for that player.
//
// Thread contract: created and destroyed on the owner thread; Post and NewId from the owner
// thread. The object lives on the players' thread (`thread`), where Register, Unregister and the
// jobs run. The thread is stopped before the object is destroyed.
#pragma once

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qv {

class TConnWorkerThread;
class TPlayerConnTCP;

class TPlayerFanout : public QObject {
  Q_OBJECT

 public:
  struct Target {
    uint64_t Id = 0;
    bool Metadata = false;  // gets Job::WithMetadata in place of Job::Plain
  };
  struct Job {
    QByteArray Plain;
    QByteArray WithMetadata;
    std::vector<Target> Targets;
  };

  // Waits until the players' thread has set the object up.
  explicit TPlayerFanout(TConnWorkerThread* thread);
  ~TPlayerFanout() override;

  // An id no other player of this fanout has had; any thread.
  uint64_t NewId() { return ++lastId_; }
  // Queues a job and wakes the players' thread unless a wake-up is pending already.
  void Post(Job job);

  // Players' thread.
  void Register(uint64_t id, TPlayerConnTCP* player);
  void Unregister(uint64_t id);

 private Q_SLOTS:
  void Setup();
  void RunPosted();

 private:
  static constexpr size_t kExpectedPlayers = 64;

  std::atomic<uint64_t> lastId_{0};
  std::mutex mutex_;
  std::vector<Job> jobs_;                                  // guarded by mutex_
  bool runPending_ = false;                                // guarded by mutex_
  std::unordered_map<uint64_t, TPlayerConnTCP*> players_;  // players' thread only
};

}  // namespace qv
