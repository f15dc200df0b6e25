/*
 * Runs the history writes on a thread of its own. Hand calls from other threads append to Inbox_
 * under Mutex_ and wake the thread. The thread moves the inbox into a local batch, writes it in
 * one transaction, and then rolls up each touched series. Between batches it deletes expired rows
 * a few bounded steps at a time. Before any of this, the thread opens the store and rolls up every
 * known series. Failures go through Recover, which retries a busy file a limited number of times,
 * moves a damaged file aside once and starts a new one, and otherwise stops the writer for good
 * and reports why.
 */
#include "history/history_writer.h"

#include <algorithm>

namespace qv {
namespace {

using TClock = std::chrono::steady_clock;

// A busy failure is retried up to 11 times, at least a second apart, before the writer stops; a
// committed batch resets the count.
constexpr int kBusyAttempts = 12;
constexpr std::chrono::seconds kBusyRetry{1};
// At most this many delete steps run per turn of the loop.
constexpr int kExpiryStepsPerWake = 8;

// The start of the oldest row of `r` to keep: whole periods of the next coarser resolution, so
// that a coarser row is never recomputed from a period that lost part of its finer rows.
int64_t CutOff(int64_t nowMs, THistoryResolution r, const THistoryRetention& retention) {
  const int64_t period = ResolutionPeriodMs(
      r == THistoryResolution::hr10s ? THistoryResolution::hr1min : THistoryResolution::hr15min);
  const int64_t cut = nowMs - retention.For(r);
  // Floors to a whole coarser period, also for a negative cut. For example, now 1,000,000,000 ms
  // with 10 s rows kept 604,800,000 ms gives cut 395,200,000, floored to 395,160,000 by the 60,000
  // ms period.
  return cut - ((cut % period) + period) % period;
}

template <typename F>
THistoryResult InTransaction(THistoryStore& store, F&& body) {
  if (THistoryResult r = store.Begin(); !r.Ok()) return r;
  THistoryResult r = body();
  if (r.Ok()) r = store.Commit();
  if (!r.Ok()) store.Rollback();
  return r;
}

}  // namespace

void THistoryWriter::TWork::Clear() {
  Buckets.clear();
  Events.clear();
  Expectations.clear();
}

THistoryWriter::THistoryWriter(THistoryRecorderOptions options, TCallbacks callbacks)
    : Options_(std::move(options)), Callbacks_(std::move(callbacks)) {
  // The writer always creates a missing file and moves an unusable one aside, whatever options it
  // was given.
  Options_.Open.Create = true;
  Options_.Open.MoveAsideUnusable = true;
  // The thread starts last, after the options are set, because Run reads them.
  Thread_ = std::thread([this] { Run(); });
}

THistoryWriter::~THistoryWriter() {
  {
    std::lock_guard lock(Mutex_);
    // Quit_ is set under the mutex so the wait's predicate sees it. The thread drains queued work
    // before returning, and join waits for that.
    Quit_ = true;
  }
  Wake_.notify_one();
  Thread_.join();
}

void THistoryWriter::Hand(const THistoryBucket& bucket) {
  {
    std::lock_guard lock(Mutex_);
    Inbox_.Buckets.push_back(bucket);
  }
  Wake_.notify_one();
}

void THistoryWriter::Hand(const THistoryEvent& event) {
  {
    std::lock_guard lock(Mutex_);
    Inbox_.Events.push_back(event);
  }
  Wake_.notify_one();
}

void THistoryWriter::Hand(THistorySeriesKey key, THistoryExpectation expectation) {
  {
    std::lock_guard lock(Mutex_);
    Inbox_.Expectations.emplace_back(key, expectation);
  }
  Wake_.notify_one();
}

void THistoryWriter::Run() {
  // Series left partly rolled up by an earlier run are finished before new work is taken.
  if (OpenStore()) {
    const THistoryAnswer<std::vector<THistorySeriesKey>> keys = Store_.SeriesKeys();
    THistoryResult r = keys.Result;
    if (r.Ok()) r = RollUp(keys.Value);
    if (!r.Ok()) Recover(r, true);
  }
  MaintenanceDue_ = TClock::now();
  TWork work;
  bool quit = false;
  while (TakeWork(work, quit)) {
    // A kept batch waits until RetryAt_, but on quit it is tried at once.
    if (!HasStopped() && !work.Empty() && (quit || TClock::now() >= RetryAt_)) {
      const THistoryResult r = Write(work);
      // Work is dropped once written or when Recover gives up. It is kept for another try after a
      // busy failure, or after a damaged file was replaced and reopened.
      if (r.Ok() || !Recover(r, !quit)) work.Clear();
      RetryAt_ = TClock::now() + kBusyRetry;
    }
    if (!HasStopped() && !quit) {
      if (const THistoryResult r = MaintenanceSteps(); !r.Ok()) Recover(r, true);
    }
    // Once stopped, queued work is discarded on every turn, so the loop can still end after quit.
    if (HasStopped()) work.Clear();
  }
  Store_.Close();
}

bool THistoryWriter::TakeWork(TWork& work, bool& quit) {
  std::unique_lock lock(Mutex_);
  // Returns false only after quit, with the inbox empty and nothing pending.
  if (quit && Inbox_.Empty() && work.Empty()) return false;
  // Wait deadline: forever once stopped, the retry time while a batch is pending, the next
  // maintenance when idle, and no wait while expiry steps remain.
  const TClock::time_point due = HasStopped()        ? TClock::time_point::max()
                                 : !work.Empty()     ? RetryAt_
                                 : Expiring_.empty() ? MaintenanceDue_
                                                     : TClock::now();
  Wake_.wait_until(lock, due, [&] { return Quit_ || !Inbox_.Empty(); });
  if (work.Empty()) {
    std::swap(work, Inbox_);  // the inbox takes over the emptied vectors and their capacity
  } else {
    // New input is appended behind a kept batch, which preserves the order of arrival.
    work.Buckets.insert(work.Buckets.end(), Inbox_.Buckets.begin(), Inbox_.Buckets.end());
    work.Events.insert(work.Events.end(), Inbox_.Events.begin(), Inbox_.Events.end());
    work.Expectations.insert(work.Expectations.end(), Inbox_.Expectations.begin(),
                             Inbox_.Expectations.end());
    Inbox_.Clear();
  }
  quit = Quit_;
  return true;
}

bool THistoryWriter::OpenStore() {
  const THistoryOpened opened = Store_.Open(Options_.Path, Options_.Open);
  // A file moved aside on open is reported even when the open then fails.
  if (!opened.Notice.isEmpty() && Callbacks_.MovedAside) Callbacks_.MovedAside(opened.Notice);
  if (!opened.Result.Ok()) {
    Stop(opened.Result);
    return false;
  }
  return true;
}

THistoryResult THistoryWriter::Write(const TWork& work) {
  std::vector<THistorySeriesKey> touched;
  THistoryResult r = InTransaction(Store_, [&] {
    for (const THistoryBucket& b : work.Buckets) {
      THistoryResult w = Store_.WriteRow(THistoryResolution::hr10s, b.Key, b.Row);
      const int64_t end = b.Row.TimeMs + ResolutionPeriodMs(THistoryResolution::hr10s);
      if (w.Ok()) w = Store_.WriteSeries(b.Key, b.SiteName, b.Row.TimeMs, end);
      if (!w.Ok()) return w;
      // Each touched key is collected once, in first-seen order, for the rollup after commit.
      if (std::find(touched.begin(), touched.end(), b.Key) == touched.end()) {
        touched.push_back(b.Key);
      }
    }
    for (const THistoryEvent& e : work.Events) {
      if (THistoryResult w = Store_.WriteEvent(e); !w.Ok()) return w;
    }
    for (const auto& [key, expectation] : work.Expectations) {
      if (THistoryResult w = Store_.WriteExpectation(key, expectation); !w.Ok()) return w;
    }
    return THistoryResult{};
  });
  BusyAttempts_ = r.Ok() ? 0 : BusyAttempts_;
  // The rows are safe once committed; a failed rollup is redone from the latest rolled-up row.
  if (r.Ok()) {
    if (const THistoryResult rolled = RollUp(touched); !rolled.Ok()) Recover(rolled, true);
  }
  return r;
}

THistoryResult THistoryWriter::RollUp(const std::vector<THistorySeriesKey>& keys) {
  for (const THistorySeriesKey& key : keys) {
    if (THistoryResult r = RollUpFully(key); !r.Ok()) return r;
  }
  return {};
}

THistoryResult THistoryWriter::RollUpFully(THistorySeriesKey key) {
  for (THistoryResolution target : {THistoryResolution::hr1min, THistoryResolution::hr15min}) {
    bool more = true;
    // Each step is its own short transaction, so other programs can take the lock between steps.
    while (more) {
      const THistoryResult r =
          InTransaction(Store_, [&] { return Store_.RollUpStep(key, target, more); });
      if (!r.Ok()) return r;
    }
  }
  return {};
}

THistoryResult THistoryWriter::MaintenanceSteps() {
  if (Expiring_.empty()) {
    // A new pass starts only after the interval. It queues every series at every resolution, and
    // entries are taken from the back.
    if (TClock::now() < MaintenanceDue_) return {};
    MaintenanceDue_ = TClock::now() + Options_.MaintenanceInterval;
    const THistoryAnswer<std::vector<THistorySeriesKey>> keys = Store_.SeriesKeys();
    if (!keys.Ok()) return keys.Result;
    for (const THistorySeriesKey& key : keys.Value) {
      for (THistoryResolution r : kHistoryResolutions) Expiring_.emplace_back(key, r);
    }
  }
  // One clock reading serves every step of this wake.
  const int64_t now = Options_.ClockMs();
  for (int step = 0; step < kExpiryStepsPerWake && !Expiring_.empty(); ++step) {
    const auto [key, resolution] = Expiring_.back();
    bool more = false;
    const THistoryResult r = InTransaction(Store_, [&] {
      return Store_.DeleteExpiredStep(key, resolution, CutOff(now, resolution, Options_.Retention),
                                      more);
    });
    if (!r.Ok()) return r;
    // A key and resolution stay queued until a step reports nothing left.
    if (!more) Expiring_.pop_back();
  }
  return {};
}

bool THistoryWriter::Recover(const THistoryResult& failure, bool mayRetry) {
  // While attempts remain, busy failures return true so the caller keeps its work.
  if (failure.Status == THistoryStatus::Busy && mayRetry && ++BusyAttempts_ < kBusyAttempts) {
    return true;
  }
  if (failure.Status == THistoryStatus::Damaged && !Replaced_) {
    // Damage found while writing: the file is moved aside once and recording goes on in a new one.
    Replaced_ = true;
    Store_.Close();
    const QString aside =
        MoveHistoryFileAside(Options_.Path, HistoryAsideSuffix(THistoryStatus::Damaged));
    if (!aside.isEmpty() && Callbacks_.MovedAside) {
      Callbacks_.MovedAside(QStringLiteral("%1. It was moved to %2 and a new history was started.")
                                .arg(failure.Message, aside));
    }
    // Pending expiry entries refer to the old file, so they are dropped.
    Expiring_.clear();
    // If moving the file aside fails, the writer stops; otherwise the result depends on opening
    // the new file.
    return !aside.isEmpty() ? OpenStore() : (Stop(failure), false);
  }
  Stop(failure);
  return false;
}

void THistoryWriter::Stop(const THistoryResult& reason) {
  // Stops only once: later failures neither close the store again nor call Stopped.
  if (HasStopped()) return;
  Stopped_.store(true, std::memory_order_relaxed);
  Store_.Close();
  if (Callbacks_.Stopped) Callbacks_.Stopped(reason);
}

}  // namespace qv
