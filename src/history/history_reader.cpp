/*
 * Answers queries on the history file over a connection that EnsureOpen opens at the first call,
 * never creating or moving the file. Row queries build their SQL from a quantity's column names
 * and a resolution's table, then stream rows through ForEachRow. Rows collects them. Chart first
 * lets ChartResolution choose the table from each resolution's oldest row, then feeds the rows to
 * a THistoryDecimator. Each query turns SQLite's final step code into a THistoryResult, and the
 * list queries clear their lists on failure.
 */
#include "history/history_reader.h"

#include <algorithm>
#include <string>
#include <utility>

#include "history/history_open.h"
#include "history/history_schema.h"

namespace qv {
namespace {

template <typename T>
THistoryAnswer<T> Failed(THistoryResult result) {
  return {T{}, std::move(result)};
}

THistoryResult BadRequest(const QString& path, const QString& what) {
  return THistoryResult::Fail(THistoryStatus::BadRequest,
                              QStringLiteral("History %1: %2").arg(path, what));
}

// Guards the index into kHistoryQuantityNames before that name is spliced into SQL as column
// names.
bool ValidQuantity(int quantity) { return quantity >= 0 && quantity < kHistoryQuantityCount; }

// Binds the series key as ?1 (site id) and ?2 (frequency in kHz), the order every series query
// here uses.
void BindKey(TSqliteStatement& s, THistorySeriesKey key) {
  s.Bind(1, int64_t{key.first});
  s.Bind(2, int64_t{key.second});
}

// SQL NULL becomes NaN, so an event without a value or threshold still fits a double.
double RealOrNan(const TSqliteStatement& s, int column) {
  return s.IsNull(column) ? std::numeric_limits<double>::quiet_NaN() : s.Real(column);
}

}  // namespace

THistoryReader::THistoryReader(QString path, int busyTimeoutMs)
    : Path_(std::move(path)), BusyTimeoutMs_(busyTimeoutMs) {}

THistoryReader::~THistoryReader() = default;

// Opens only when Db_ is closed, which means the first call or the call after a failed open, since
// OpenHistoryFile closes the connection on failure. The options forbid creating and moving aside,
// so a missing file stays NotFound and a damaged or foreign one is only reported.
THistoryResult THistoryReader::EnsureOpen() {
  if (Db_.IsOpen()) return {};
  THistoryOpenOptions options;
  options.Create = false;
  options.MoveAsideUnusable = false;
  options.BusyTimeoutMs = BusyTimeoutMs_;
  return OpenHistoryFile(Db_, Path_, options).Result;
}

THistoryResult THistoryReader::ForEachRow(THistorySeriesKey key, int quantity,
                                          THistoryResolution resolution, int64_t fromMs,
                                          int64_t toMs,
                                          const std::function<void(const THistoryPoint&)>& take) {
  // Arguments are checked before the file is opened, so a bad request never touches the disk.
  if (!ValidQuantity(quantity)) return BadRequest(Path_, QStringLiteral("no such quantity"));
  if (toMs <= fromMs) return BadRequest(Path_, QStringLiteral("empty time range"));
  if (THistoryResult r = EnsureOpen(); !r.Ok()) return r;
  // For a quantity name q the columns are q_min, q_mean and q_max; only an index checked above
  // reaches this line.
  const std::string q(kHistoryQuantityNames[static_cast<size_t>(quantity)]);
  TSqliteStatement s(Db_.Raw(), "SELECT t, n, " + q + "_min, " + q + "_mean, " + q + "_max FROM " +
                                    HistoryRowsTable(resolution) +
                                    " WHERE site_id = ?1 AND frequency_khz = ?2 AND t >= ?3 AND "
                                    "t < ?4 AND " +
                                    q + "_mean IS NOT NULL ORDER BY t");
  BindKey(s, key);
  s.Bind(3, fromMs);
  s.Bind(4, toMs);
  // A statement that failed to prepare reports its own code without stepping. Otherwise the loop
  // leaves on SQLITE_DONE or on an error code, and that last code decides the result.
  int code = s.Code() == SQLITE_OK ? s.Step() : s.Code();
  for (; code == SQLITE_ROW; code = s.Step()) {
    // Columns arrive as t, n, min, mean, max, but THistoryPoint is {TimeMs, Min, Mean, Max,
    // Count}, so n (column 1) goes last. Values are read as integers and decoded by
    // DecodeHundredths.
    take({s.Int(0), DecodeHundredths(s.Int(2)), DecodeHundredths(s.Int(3)),
          DecodeHundredths(s.Int(4)), s.Int(1)});
  }
  return SqliteResult(code, Db_, QStringLiteral("read rows"), Path_);
}

THistoryAnswer<std::vector<THistoryPoint>> THistoryReader::Rows(THistorySeriesKey key, int quantity,
                                                                THistoryResolution resolution,
                                                                int64_t fromMs, int64_t toMs) {
  THistoryAnswer<std::vector<THistoryPoint>> answer;
  answer.Result = ForEachRow(key, quantity, resolution, fromMs, toMs,
                             [&](const THistoryPoint& p) { answer.Value.push_back(p); });
  // An error part way through the read leaves an empty list rather than a partial one.
  if (!answer.Ok()) answer.Value.clear();
  return answer;
}

// Does not call EnsureOpen, so the caller must have opened Db_; ChartResolution does so. min(t)
// always yields one row, which is NULL when the table has no rows for the series, and that NULL
// becomes nullopt.
THistoryAnswer<std::optional<int64_t>> THistoryReader::OldestRow(THistorySeriesKey key,
                                                                 THistoryResolution r) {
  TSqliteStatement s(Db_.Raw(), std::string("SELECT min(t) FROM ") + HistoryRowsTable(r) +
                                    " WHERE site_id = ?1 AND frequency_khz = ?2");
  BindKey(s, key);
  int code = s.Code() == SQLITE_OK ? s.Step() : s.Code();
  THistoryAnswer<std::optional<int64_t>> answer;
  if (code == SQLITE_ROW && !s.IsNull(0)) answer.Value = s.Int(0);
  // After the single row the statement is run to its end, so that its final code, not SQLITE_ROW,
  // decides the result.
  if (code == SQLITE_ROW) code = s.Run();
  answer.Result = SqliteResult(code, Db_, QStringLiteral("read rows"), Path_);
  return answer;
}

THistoryAnswer<THistoryResolution> THistoryReader::ChartResolution(THistorySeriesKey key,
                                                                   int64_t fromMs, int64_t toMs) {
  if (toMs <= fromMs)
    return Failed<THistoryResolution>(BadRequest(Path_, QStringLiteral("empty time range")));
  if (THistoryResult r = EnsureOpen(); !r.Ok()) return Failed<THistoryResolution>(r);
  // oldest keeps each resolution's first row time; first is the earliest of these, the start of
  // the series' recording.
  std::array<std::optional<int64_t>, kHistoryResolutionCount> oldest;
  std::optional<int64_t> first;
  for (THistoryResolution r : kHistoryResolutions) {
    THistoryAnswer<std::optional<int64_t>> o = OldestRow(key, r);
    if (!o.Ok()) return Failed<THistoryResolution>(o.Result);
    oldest[static_cast<size_t>(r)] = o.Value;
    if (o.Value && (!first || *o.Value < *first)) first = o.Value;
  }
  // Rows that start up to one 15-minute period late still count as reaching the start.
  const int64_t reach =
      std::max(fromMs, first.value_or(fromMs)) + ResolutionPeriodMs(THistoryResolution::hr15min);
  for (THistoryResolution r : kHistoryResolutions) {
    const std::optional<int64_t>& o = oldest[static_cast<size_t>(r)];
    // The rows the range would need at r. For example, a 2-day range at 10 s is 172800000 / 10000
    // = 17280 rows, under the limit. With fromMs 1000000 and first 5000000, reach is 5000000 +
    // 900000 = 5900000, so a resolution whose oldest row is at 5600000 qualifies. The first
    // resolution in kHistoryResolutions that passes both tests is chosen.
    const int64_t rows = (toMs - fromMs) / ResolutionPeriodMs(r);
    if (rows <= kHistoryChartRowLimit && o && *o <= reach) return {r, {}};
  }
  // Reached when no resolution passes, including a series with no rows in any table.
  return {THistoryResolution::hr15min, {}};
}

THistoryAnswer<THistoryChart> THistoryReader::Chart(THistorySeriesKey key, int quantity,
                                                    int64_t fromMs, int64_t toMs, int widthPx) {
  // The width is checked here, and ChartResolution rejects an empty range, so the decimator's
  // preconditions on width and span are met before it is built.
  if (widthPx < 1 || widthPx > kMaxHistoryChartWidth) {
    return Failed<THistoryChart>(BadRequest(Path_, QStringLiteral("chart width out of range")));
  }
  const THistoryAnswer<THistoryResolution> resolution = ChartResolution(key, fromMs, toMs);
  if (!resolution.Ok()) return Failed<THistoryChart>(resolution.Result);
  THistoryDecimator decimator(fromMs, toMs, widthPx);
  const THistoryResult read = ForEachRow(key, quantity, resolution.Value, fromMs, toMs,
                                         [&](const THistoryPoint& p) { decimator.Add(p); });
  if (!read.Ok()) return Failed<THistoryChart>(read);
  // ForEachRow yields rows ordered by t, which meets the decimator's rule that rows arrive in time
  // order.
  return {{resolution.Value, decimator.Take()}, {}};
}

THistoryAnswer<std::vector<THistoryEvent>> THistoryReader::Events(std::optional<int> siteId,
                                                                  int64_t fromMs, int64_t toMs) {
  using TAnswer = std::vector<THistoryEvent>;
  if (THistoryResult r = EnsureOpen(); !r.Ok()) return Failed<TAnswer>(r);
  // An unbound ?3 stays NULL in SQLite, so a nullopt site matches every site. rowid orders events
  // that share a time.
  TSqliteStatement s(Db_.Raw(),
                     "SELECT t, site_id, site_name, frequency_khz, kind, state, value, threshold "
                     "FROM events WHERE t >= ?1 AND t < ?2 AND (?3 IS NULL OR site_id = ?3) "
                     "ORDER BY t, rowid");
  s.Bind(1, fromMs);
  s.Bind(2, toMs);
  if (siteId) s.Bind(3, int64_t{*siteId});
  THistoryAnswer<TAnswer> answer;
  int code = s.Code() == SQLITE_OK ? s.Step() : s.Code();
  for (; code == SQLITE_ROW; code = s.Step()) {
    answer.Value.push_back({s.Int(0), static_cast<int>(s.Int(1)), s.Text(2),
                            static_cast<int>(s.Int(3)), s.Text(4), s.Text(5), RealOrNan(s, 6),
                            RealOrNan(s, 7)});
  }
  answer.Result = SqliteResult(code, Db_, QStringLiteral("read events"), Path_);
  if (!answer.Ok()) answer.Value.clear();
  return answer;
}

THistoryAnswer<std::vector<THistorySite>> THistoryReader::Sites() { return ReadSites(nullptr); }

THistoryAnswer<std::vector<THistorySite>> THistoryReader::SitesNamed(const QString& name) {
  return ReadSites(&name);
}

// The LEFT JOIN gives one row per site and frequency, or a single row with a NULL frequency for a
// site that has no series. Rows are merged by consecutive site id, which relies on the ORDER BY.
// For example, site 3 with 88100 and 94500 gives two rows that become one THistorySite holding
// both frequencies.
THistoryAnswer<std::vector<THistorySite>> THistoryReader::ReadSites(const QString* name) {
  using TAnswer = std::vector<THistorySite>;
  if (THistoryResult r = EnsureOpen(); !r.Ok()) return Failed<TAnswer>(r);
  TSqliteStatement s(
      Db_.Raw(),
      "SELECT sites.site_id, name, sites.last_ms, frequency_khz FROM sites LEFT JOIN "
      "series ON series.site_id = sites.site_id WHERE ?1 IS NULL OR name = ?1 "
      "ORDER BY sites.site_id, frequency_khz");
  // Left unbound for Sites(), so ?1 is NULL and every site matches.
  if (name) s.Bind(1, *name);
  THistoryAnswer<TAnswer> answer;
  int code = s.Code() == SQLITE_OK ? s.Step() : s.Code();
  for (; code == SQLITE_ROW; code = s.Step()) {
    const auto id = static_cast<int>(s.Int(0));
    if (answer.Value.empty() || answer.Value.back().SiteId != id) {
      answer.Value.push_back({id, s.Text(1), s.Int(2), {}});
    }
    if (!s.IsNull(3)) answer.Value.back().FrequenciesKHz.push_back(static_cast<int>(s.Int(3)));
  }
  answer.Result = SqliteResult(code, Db_, QStringLiteral("read the sites"), Path_);
  if (!answer.Ok()) answer.Value.clear();
  return answer;
}

THistoryAnswer<std::optional<THistoryExpectation>> THistoryReader::Expectation(
    THistorySeriesKey key) {
  using TAnswer = std::optional<THistoryExpectation>;
  if (THistoryResult r = EnsureOpen(); !r.Ok()) return Failed<TAnswer>(r);
  TSqliteStatement s(Db_.Raw(),
                     "SELECT stereo, rds FROM expectations WHERE site_id = ?1 AND "
                     "frequency_khz = ?2");
  BindKey(s, key);
  THistoryAnswer<TAnswer> answer;
  int code = s.Code() == SQLITE_OK ? s.Step() : s.Code();
  // With no row the answer is nullopt with an ok result; with a row, the statement is run to its
  // end as in OldestRow.
  if (code == SQLITE_ROW) {
    answer.Value = THistoryExpectation{s.Int(0) != 0, s.Int(1) != 0};
    code = s.Run();
  }
  answer.Result = SqliteResult(code, Db_, QStringLiteral("read the expectations"), Path_);
  return answer;
}

THistoryResult THistoryReader::SetExpectation(THistorySeriesKey key,
                                              THistoryExpectation expectation) {
  if (THistoryResult r = EnsureOpen(); !r.Ok()) return r;
  // Parameters ?1 to ?4 are the site id, the frequency, stereo and rds; the booleans are bound as
  // 0 or 1.
  TSqliteStatement s(Db_.Raw(), kHistorySetExpectationSql);
  BindKey(s, key);
  s.Bind(3, int64_t{expectation.Stereo});
  s.Bind(4, int64_t{expectation.Rds});
  return SqliteResult(s.Code() == SQLITE_OK ? s.Run() : s.Code(), Db_,
                      QStringLiteral("write an expectation"), Path_);
}

}  // namespace qv
