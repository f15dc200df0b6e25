// The thread that writes a recorder's finished periods, events and expectations into the history
// file, rolls 10 s rows up into 1-minute and 15-minute rows and removes expired rows, in small
// transactions so that other programs writing the same file never wait long. Hand-over calls
// come from one other thread (the recorder's) and never wait on the disk.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "history/history_open.h"
#include "history/history_row.h"
#include "history/history_store.h"
#include "history/history_types.h"

namespace qv {

struct THistoryRecorderOptions {
  QString Path;
  THistoryRetention Retention;
  THistoryOpenOptions Open;                               // Create and MoveAsideUnusable stay on
  std::chrono::milliseconds MaintenanceInterval{60'000};  // between retention passes
  std::function<int64_t()> ClockMs;  // wall clock (ms since the epoch); any thread
};

// A finished 10 s period of one site's frequency.
struct THistoryBucket {
  THistorySeriesKey Key;
  QString SiteName;
  THistoryRow Row;
};

class THistoryWriter {
 public:
  struct TCallbacks {
    std::function<void(const QString& notice)> MovedAside;      // an unusable file was replaced
    std::function<void(const THistoryResult& reason)> Stopped;  // once; nothing more is written
  };
  // Starts the thread, which opens the file. The callbacks run on the writer's thread.
  THistoryWriter(THistoryRecorderOptions options, TCallbacks callbacks);
  // Writes everything handed over, rolls it up, closes the file and joins the thread.
  ~THistoryWriter();
  THistoryWriter(const THistoryWriter&) = delete;
  THistoryWriter& operator=(const THistoryWriter&) = delete;

  void Hand(const THistoryBucket& bucket);
  void Hand(const THistoryEvent& event);
  void Hand(THistorySeriesKey key, THistoryExpectation expectation);
  // True once the writer stopped for good (the Stopped callback has run or is running).
  bool HasStopped() const { return Stopped_.load(std::memory_order_relaxed); }

 private:
  struct TWork {
    std::vector<THistoryBucket> Buckets;
    std::vector<THistoryEvent> Events;
    std::vector<std::pair<THistorySeriesKey, THistoryExpectation>> Expectations;
    bool Empty() const { return Buckets.empty() && Events.empty() && Expectations.empty(); }
    void Clear();
  };

  void Run();
  // Waits for work (or a retry, or the retention's turn) and adds what was handed over to
  // `work`; false once the writer is to quit and everything is written.
  bool TakeWork(TWork& work, bool& quit);
  bool OpenStore();
  THistoryResult Write(const TWork& work);
  THistoryResult RollUp(const std::vector<THistorySeriesKey>& keys);
  THistoryResult RollUpFully(THistorySeriesKey key);
  THistoryResult MaintenanceSteps();
  // Leaves busy work for a retry (when `mayRetry`), replaces a damaged file once, or stops for
  // good; false when the work is to be dropped.
  bool Recover(const THistoryResult& failure, bool mayRetry);
  void Stop(const THistoryResult& reason);

  THistoryRecorderOptions Options_;
  TCallbacks Callbacks_;
  THistoryStore Store_;
  std::atomic<bool> Stopped_{false};
  int BusyAttempts_ = 0;
  bool Replaced_ = false;
  std::vector<std::pair<THistorySeriesKey, THistoryResolution>> Expiring_;
  std::chrono::steady_clock::time_point MaintenanceDue_;
  std::chrono::steady_clock::time_point RetryAt_;

  std::mutex Mutex_;
  std::condition_variable Wake_;
  TWork Inbox_;        // guarded by Mutex_
  bool Quit_ = false;  // guarded by Mutex_
  std::thread Thread_;
};

}  // namespace qv
