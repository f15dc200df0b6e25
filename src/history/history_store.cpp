/*
 * Keeps prepared statements for every write and maintenance query of the history file and runs
 * them with bound keys. Open builds them through Prepare once the file is usable. Close empties
 * them before closing the database. Values are stored as hundredths, with NaN or infinite cells as
 * NULL, and the upsert merges a row into any existing row of its period. RollUpStep and
 * DeleteExpiredStep work in bounded slices: each looks up the t of the row a fixed offset away,
 * works up to it, and reports through `more` whether rows remain. Transactions are left to the
 * caller's Begin, Commit and Rollback.
 */
#include "history/history_store.h"

#include <cmath>
#include <limits>
#include <string>

#include "history/history_schema.h"

namespace qv {
namespace {

// Offsets used by NthRow_ and NthExpired_ to bound one rollup or delete step.
constexpr int kRollUpRowsPerStep = 1000;
constexpr int kDeleteRowsPerStep = 2000;

std::string Table(THistoryResolution r) { return HistoryRowsTable(r); }

THistoryResolution Finer(THistoryResolution r) {
  // Used with targets hr1min and hr15min: hr1min gives hr10s and hr15min gives hr1min.
  return static_cast<THistoryResolution>(static_cast<int>(r) - 1);
}

std::string UpsertRowsSql(THistoryResolution r) {
  std::string values;
  // Parameters ?5 through ?37 come after site, frequency, t and n, three per quantity in the order
  // HistoryValueColumns lists them.
  for (int i = 5; i < 5 + 3 * kHistoryQuantityCount; ++i) values += ", ?" + std::to_string(i);
  const std::string merge = HistoryValueColumns([](const std::string& c, THistoryStatistic s) {
    const std::string x = "excluded." + c;
    switch (s) {
      case THistoryStatistic::Min:
        // SQLite's multi-argument min and max return NULL if any argument is NULL, so coalesce
        // falls back to whichever side holds a value.
        return c + " = coalesce(min(" + c + ", " + x + "), " + c + ", " + x + ")";
      case THistoryStatistic::Max:
        return c + " = coalesce(max(" + c + ", " + x + "), " + c + ", " + x + ")";
      case THistoryStatistic::Mean:
        break;
    }
    // Count-weighted mean: a stored mean of 100 with n 3 and a new 200 with n 1 give round(500 /
    // 4) = 125. The old n is read here because every expression in an UPDATE sees the values from
    // before the update.
    return c + " = coalesce(round((" + c + " * n + " + x + " * excluded.n) * 1.0 / (n + " +
           "excluded.n)), " + c + ", " + x + ")";
  });
  return "INSERT INTO " + Table(r) + " (site_id, frequency_khz, t, n, " +
         HistoryValueColumns("%1") + ") VALUES (?1, ?2, ?3, ?4" + values +
         ") ON CONFLICT (site_id, frequency_khz, t) DO UPDATE SET n = n + excluded.n, " + merge;
}

// Rows of `target` from the next finer rows in [?3, ?4); a mean weights each finer row by its n.
std::string RollUpSql(THistoryResolution target) {
  const std::string period = std::to_string(ResolutionPeriodMs(target));
  const std::string aggregates = HistoryValueColumns([](const std::string& c, THistoryStatistic s) {
    switch (s) {
      case THistoryStatistic::Min:
        return "min(" + c + ")";
      case THistoryStatistic::Max:
        return "max(" + c + ")";
      case THistoryStatistic::Mean:
        break;
    }
    // Each finer mean is weighted by its row's n, and the denominator sums n only over rows whose
    // value is not NULL, so missing values don't dilute the mean: means 10 (n 6) and NULL (n 6)
    // give round(60 / 6) = 10.
    return "round(sum(" + c + " * n) * 1.0 / sum(CASE WHEN " + c +
           " IS NULL THEN NULL ELSE n END))";
  });
  // INSERT OR REPLACE overwrites a target row wholesale, so a period is recomputed from its finer
  // rows in range instead of being merged. Grouping by t - t % period maps, for example, 10 s rows
  // at 65000 and 70000 ms to the 1 min row at 60000.
  return "INSERT OR REPLACE INTO " + Table(target) + " (site_id, frequency_khz, t, n, " +
         HistoryValueColumns("%1") + ") SELECT ?1, ?2, t - t % " + period + ", sum(n), " +
         aggregates + " FROM " + Table(Finer(target)) +
         " WHERE site_id = ?1 AND frequency_khz = ?2 AND t >= ?3 AND t < ?4 GROUP BY t - t % " +
         period;
}

std::string KeyWhere() { return " WHERE site_id = ?1 AND frequency_khz = ?2"; }

// Resets first, so a statement left mid-run can be rebound. ?1 is the site id and ?2 the
// frequency.
void BindKey(TSqliteStatement& statement, THistorySeriesKey key) {
  statement.Reset();
  statement.Bind(1, int64_t{key.first});
  statement.Bind(2, int64_t{key.second});
}

void BindHundredths(TSqliteStatement& statement, int index, double value) {
  // Non-finite values bind NULL, which the merge and rollup SQL treat as a missing value.
  if (std::isfinite(value)) {
    statement.Bind(index, EncodeHundredths(value));
  } else {
    statement.BindNull(index);
  }
}

}  // namespace

THistoryStore::~THistoryStore() { Close(); }

THistoryOpened THistoryStore::Open(const QString& path, const THistoryOpenOptions& options) {
  // Closing first drops any previous connection and its statements before reopening.
  Close();
  Path_ = path;
  THistoryOpened opened = OpenHistoryFile(Db_, path, options);
  if (opened.Result.Ok()) opened.Result = Prepare();
  // A failed open or prepare closes everything, so no statements remain on a half-opened file.
  if (!opened.Result.Ok()) Close();
  return opened;
}

void THistoryStore::Close() {
  for (auto* group :
       {&UpsertRows_, &RollUp_, &LatestRow_, &OldestRow_, &NthRow_, &NthExpired_, &DeleteBefore_}) {
    for (TSqliteStatement& s : *group) s = TSqliteStatement();
  }
  for (TSqliteStatement* s :
       {&UpsertSite_, &UpsertSeries_, &InsertEvent_, &UpsertExpectation_, &SeriesKeys_}) {
    *s = TSqliteStatement();
  }
  Db_.Close();
}

THistoryResult THistoryStore::Prepare() {
  sqlite3* db = Db_.Raw();
  for (THistoryResolution r : kHistoryResolutions) {
    const auto i = static_cast<size_t>(r);
    const std::string table = Table(r);
    UpsertRows_[i] = TSqliteStatement(db, UpsertRowsSql(r));
    // hr10s has no finer resolution, so its RollUp_ slot stays empty; the check below therefore
    // tests only RollUp_[1] and RollUp_[2].
    if (r != THistoryResolution::hr10s) RollUp_[i] = TSqliteStatement(db, RollUpSql(r));
    LatestRow_[i] = TSqliteStatement(db, "SELECT max(t) FROM " + table + KeyWhere());
    OldestRow_[i] = TSqliteStatement(db, "SELECT min(t) FROM " + table + KeyWhere());
    // Returns the t of the row kRollUpRowsPerStep past the first row at or after ?3, i.e. the
    // 1001st. No result means fewer rows than that remain.
    NthRow_[i] = TSqliteStatement(db, "SELECT t FROM " + table + KeyWhere() +
                                          " AND t >= ?3 ORDER BY t LIMIT 1 OFFSET " +
                                          std::to_string(kRollUpRowsPerStep));
    NthExpired_[i] = TSqliteStatement(db, "SELECT t FROM " + table + KeyWhere() +
                                              " AND t < ?3 ORDER BY t LIMIT 1 OFFSET " +
                                              std::to_string(kDeleteRowsPerStep));
    DeleteBefore_[i] = TSqliteStatement(db, "DELETE FROM " + table + KeyWhere() + " AND t < ?3");
  }
  // The name comes from whichever write has the later time, so an older write arriving late keeps
  // the newer name.
  UpsertSite_ = TSqliteStatement(
      db,
      "INSERT INTO sites (site_id, name, last_ms) VALUES (?1, ?2, ?3) ON CONFLICT (site_id) DO "
      "UPDATE SET name = CASE WHEN excluded.last_ms >= last_ms THEN excluded.name ELSE name END, "
      "last_ms = max(last_ms, excluded.last_ms)");
  // A series widens to cover every recorded span: the earliest first_ms and the latest last_ms.
  UpsertSeries_ = TSqliteStatement(
      db,
      "INSERT INTO series (site_id, frequency_khz, first_ms, last_ms) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT (site_id, frequency_khz) DO UPDATE SET first_ms = min(first_ms, "
      "excluded.first_ms), last_ms = max(last_ms, excluded.last_ms)");
  InsertEvent_ = TSqliteStatement(
      db,
      "INSERT INTO events (t, site_id, site_name, frequency_khz, kind, state, value, threshold) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  UpsertExpectation_ = TSqliteStatement(db, kHistorySetExpectationSql);
  SeriesKeys_ = TSqliteStatement(db, "SELECT site_id, frequency_khz FROM series");
  for (auto* group :
       {&UpsertRows_, &LatestRow_, &OldestRow_, &NthRow_, &NthExpired_, &DeleteBefore_}) {
    for (const TSqliteStatement& s : *group) {
      if (s.Code() != SQLITE_OK) return Done(s.Code(), "prepare the writes");
    }
  }
  for (const TSqliteStatement* s : {&RollUp_[1], &RollUp_[2], &UpsertSite_, &UpsertSeries_,
                                    &InsertEvent_, &UpsertExpectation_, &SeriesKeys_}) {
    if (s->Code() != SQLITE_OK) return Done(s->Code(), "prepare the writes");
  }
  return {};
}

THistoryResult THistoryStore::Done(int code, const char* what) {
  return SqliteResult(code, Db_, QString::fromLatin1(what), Path_);
}

THistoryResult THistoryStore::Begin() { return Done(Db_.Exec("BEGIN IMMEDIATE"), "lock the file"); }

THistoryResult THistoryStore::Commit() { return Done(Db_.Exec("COMMIT"), "write the file"); }

void THistoryStore::Rollback() { Db_.Exec("ROLLBACK"); }

THistoryResult THistoryStore::WriteRow(THistoryResolution r, THistorySeriesKey key,
                                       const THistoryRow& row) {
  // The binding order must match UpsertRowsSql: from ?5 on, min, mean and max for each quantity,
  // in kHistoryQuantityNames order, which is also the order of row.Cells.
  TSqliteStatement& s = UpsertRows_[static_cast<size_t>(r)];
  BindKey(s, key);
  s.Bind(3, row.TimeMs);
  s.Bind(4, int64_t{row.Count});
  int index = 5;
  for (const THistoryCell& cell : row.Cells) {
    BindHundredths(s, index++, cell.Min);
    BindHundredths(s, index++, cell.Mean);
    BindHundredths(s, index++, cell.Max);
  }
  return Done(s.Run(), "write rows");
}

THistoryResult THistoryStore::WriteSeries(THistorySeriesKey key, const QString& name,
                                          int64_t fromMs, int64_t toMs) {
  UpsertSite_.Reset();
  UpsertSite_.Bind(1, int64_t{key.first});
  UpsertSite_.Bind(2, name);
  UpsertSite_.Bind(3, toMs);
  // The series is written only if the site write succeeded; the first failure is returned.
  if (THistoryResult r = Done(UpsertSite_.Run(), "write the site"); !r.Ok()) return r;
  BindKey(UpsertSeries_, key);
  UpsertSeries_.Bind(3, fromMs);
  UpsertSeries_.Bind(4, toMs);
  return Done(UpsertSeries_.Run(), "write the site");
}

THistoryResult THistoryStore::WriteEvent(const THistoryEvent& event) {
  // An event also refreshes its site's name and last time.
  UpsertSite_.Reset();
  UpsertSite_.Bind(1, int64_t{event.SiteId});
  UpsertSite_.Bind(2, event.SiteName);
  UpsertSite_.Bind(3, event.TimeMs);
  if (THistoryResult r = Done(UpsertSite_.Run(), "write the site"); !r.Ok()) return r;
  TSqliteStatement& s = InsertEvent_;
  s.Reset();
  s.Bind(1, event.TimeMs);
  s.Bind(2, int64_t{event.SiteId});
  s.Bind(3, event.SiteName);
  s.Bind(4, int64_t{event.FrequencyKHz});
  s.Bind(5, event.Kind);
  s.Bind(6, event.State);
  s.Bind(7, event.Value);
  s.Bind(8, event.Threshold);
  return Done(s.Run(), "write an event");
}

THistoryResult THistoryStore::WriteExpectation(THistorySeriesKey key,
                                               THistoryExpectation expectation) {
  BindKey(UpsertExpectation_, key);
  UpsertExpectation_.Bind(3, int64_t{expectation.Stereo});
  UpsertExpectation_.Bind(4, int64_t{expectation.Rds});
  return Done(UpsertExpectation_.Run(), "write an expectation");
}

std::optional<int64_t> THistoryStore::FirstTime(TSqliteStatement& statement, THistorySeriesKey key,
                                                std::optional<int64_t> t, int& code) {
  BindKey(statement, key);
  if (t) statement.Bind(3, *t);
  code = statement.Step();
  std::optional<int64_t> value;
  // max(t) or min(t) over a series with no rows yields a NULL row, which counts as no value.
  if (code == SQLITE_ROW && !statement.IsNull(0)) value = statement.Int(0);
  // After a row, Run takes the statement to its end; callers treat SQLITE_DONE as success both
  // with and without a row.
  if (code == SQLITE_ROW) code = statement.Run();
  return value;
}

THistoryResult THistoryStore::RollUpStep(THistorySeriesKey key, THistoryResolution target,
                                         bool& more) {
  more = false;
  const auto ti = static_cast<size_t>(target);
  const auto si = static_cast<size_t>(Finer(target));
  const int64_t period = ResolutionPeriodMs(target);
  int code = SQLITE_OK;
  // Resumes from the target's latest row, which may be partial. With no target rows yet, it starts
  // from the finer resolution's oldest row.
  std::optional<int64_t> from = FirstTime(LatestRow_[ti], key, std::nullopt, code);
  if (!from && code == SQLITE_DONE) from = FirstTime(OldestRow_[si], key, std::nullopt, code);
  if (code != SQLITE_DONE) return Done(code, "roll up rows");
  if (!from) return {};
  // Aligns down to the target period so a whole period is regrouped; an oldest 10 s row at 65000
  // with target 1 min gives start 60000.
  const int64_t start = *from - *from % period;
  const std::optional<int64_t> nth = FirstTime(NthRow_[si], key, start, code);
  if (code != SQLITE_DONE) return Done(code, "roll up rows");
  // more is true when more than kRollUpRowsPerStep finer rows lie at or after start.
  more = nth.has_value();
  BindKey(RollUp_[ti], key);
  RollUp_[ti].Bind(3, start);
  // The end is aligned down so no target period is split across steps; nth at 125000 for 1 min
  // ends this step at 120000. Without nth the range is open-ended.
  RollUp_[ti].Bind(4, nth ? *nth - *nth % period : std::numeric_limits<int64_t>::max());
  return Done(RollUp_[ti].Run(), "roll up rows");
}

THistoryResult THistoryStore::DeleteExpiredStep(THistorySeriesKey key, THistoryResolution r,
                                                int64_t cutoffMs, bool& more) {
  const auto i = static_cast<size_t>(r);
  int code = SQLITE_OK;
  // nth is the t of the row kDeleteRowsPerStep past the oldest expired row. Since t is unique per
  // key, deleting below it removes exactly 2000 rows.
  const std::optional<int64_t> nth = FirstTime(NthExpired_[i], key, cutoffMs, code);
  more = false;
  if (code != SQLITE_DONE) return Done(code, "remove old rows");
  more = nth.has_value();
  BindKey(DeleteBefore_[i], key);
  // Without nth, fewer rows than a step's limit are expired, so everything before cutoffMs goes.
  DeleteBefore_[i].Bind(3, nth.value_or(cutoffMs));
  return Done(DeleteBefore_[i].Run(), "remove old rows");
}

THistoryAnswer<std::vector<THistorySeriesKey>> THistoryStore::SeriesKeys() {
  THistoryAnswer<std::vector<THistorySeriesKey>> answer;
  SeriesKeys_.Reset();
  int code = SeriesKeys_.Step();
  // The loop ends on the first code that is not SQLITE_ROW, and that code becomes the answer's
  // result.
  for (; code == SQLITE_ROW; code = SeriesKeys_.Step()) {
    answer.Value.emplace_back(static_cast<int>(SeriesKeys_.Int(0)),
                              static_cast<int>(SeriesKeys_.Int(1)));
  }
  answer.Result = Done(code, "read the sites");
  return answer;
}

}  // namespace qv
