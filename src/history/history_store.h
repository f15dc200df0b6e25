// The writing side of the history file: rows merged into their periods, sites and frequencies,
// events, expectations, and the steps of the rollups and the retention. Used by one thread at a
// time (the recorder's writer thread, a benchmark); every call reads or writes the disk.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "history/history_open.h"
#include "history/history_result.h"
#include "history/history_row.h"
#include "history/history_types.h"
#include "history/sqlite_db.h"

namespace qv {

// A recording's key: site id and frequency (kHz).
using THistorySeriesKey = std::pair<int, int>;

class THistoryStore {
 public:
  THistoryStore() = default;
  ~THistoryStore();
  THistoryStore(const THistoryStore&) = delete;
  THistoryStore& operator=(const THistoryStore&) = delete;

  // Opens (and where allowed replaces) the file; see OpenHistoryFile.
  THistoryOpened Open(const QString& path, const THistoryOpenOptions& options);
  void Close();
  bool IsOpen() const { return Db_.IsOpen(); }

  // A write transaction around many writes; Begin waits for other programs' transactions.
  THistoryResult Begin();
  THistoryResult Commit();
  void Rollback();

  // Merges `row` into its period's row: a row already there (from another program, or written
  // before a clock step) keeps the smaller minimum, the larger maximum and the mean of both
  // weighted by their counts.
  THistoryResult WriteRow(THistoryResolution r, THistorySeriesKey key, const THistoryRow& row);
  // Notes that the site, named `name`, recorded on a frequency from `fromMs` to `toMs`.
  THistoryResult WriteSeries(THistorySeriesKey key, const QString& name, int64_t fromMs,
                             int64_t toMs);
  THistoryResult WriteEvent(const THistoryEvent& event);
  THistoryResult WriteExpectation(THistorySeriesKey key, THistoryExpectation expectation);

  // Recomputes rows of `target` (1 min or 15 min) from the next finer resolution, from the
  // target's latest row (which may have been partial) on, about 1000 finer rows per step; `more`
  // tells whether finer rows remain.
  THistoryResult RollUpStep(THistorySeriesKey key, THistoryResolution target, bool& more);
  // Deletes rows of resolution `r` that start before `cutoffMs`, at most about 2000 per step.
  THistoryResult DeleteExpiredStep(THistorySeriesKey key, THistoryResolution r, int64_t cutoffMs,
                                   bool& more);
  // Every site and frequency recorded.
  THistoryAnswer<std::vector<THistorySeriesKey>> SeriesKeys();

 private:
  THistoryResult Prepare();
  THistoryResult Done(int code, const char* what);
  // The first column of `statement`'s first row after binding the key (and `t` as ?3), if any.
  std::optional<int64_t> FirstTime(TSqliteStatement& statement, THistorySeriesKey key,
                                   std::optional<int64_t> t, int& code);

  TSqliteDb Db_;
  QString Path_;
  std::array<TSqliteStatement, kHistoryResolutionCount> UpsertRows_;
  std::array<TSqliteStatement, kHistoryResolutionCount> RollUp_;      // by target
  std::array<TSqliteStatement, kHistoryResolutionCount> LatestRow_;   // max(t)
  std::array<TSqliteStatement, kHistoryResolutionCount> OldestRow_;   // min(t)
  std::array<TSqliteStatement, kHistoryResolutionCount> NthRow_;      // t of row k from ?3 on
  std::array<TSqliteStatement, kHistoryResolutionCount> NthExpired_;  // t of row k before ?3
  std::array<TSqliteStatement, kHistoryResolutionCount> DeleteBefore_;
  TSqliteStatement UpsertSite_;
  TSqliteStatement UpsertSeries_;
  TSqliteStatement InsertEvent_;
  TSqliteStatement UpsertExpectation_;
  TSqliteStatement SeriesKeys_;
};

}  // namespace qv
