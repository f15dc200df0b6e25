/*
 * Builds the SQL text of the history file's layout and applies it. Each resolution gets a WITHOUT
 * ROWID table keyed by site, frequency and period start, plus a view that divides the stored
 * hundredths by 100. Separate tables hold sites, series, events and expectations. Column lists
 * come from HistoryValueColumns, which walks quantities and then statistics in a fixed order, so
 * every statement built from it lists the same columns in the same order. MigrateHistorySchema
 * runs kMigrations from the given version and then stamps application_id and user_version.
 */
#include "history/history_schema.h"

#include <array>
#include <functional>

namespace qv {
namespace {

// Suffixes indexed by THistoryStatistic's value: 0 min, 1 mean, 2 max.
constexpr std::array<const char*, 3> kStatistics = {"min", "mean", "max"};

std::string RowsTableSql(THistoryResolution r) {
  // One row per site, frequency and period; WITHOUT ROWID keeps the key as the only b-tree.
  return std::string("CREATE TABLE ") + HistoryRowsTable(r) +
         " (site_id INTEGER NOT NULL, frequency_khz INTEGER NOT NULL, t INTEGER NOT NULL, "
         "n INTEGER NOT NULL, " +
         HistoryValueColumns("%1 INTEGER") +
         ", PRIMARY KEY (site_id, frequency_khz, t)) WITHOUT ROWID;";
}

std::string ViewSql(THistoryResolution r) {
  // The stored hundredths as values in their units, for people querying with sqlite3.
  constexpr std::array<const char*, 3> views = {"history_10s", "history_1min", "history_15min"};
  return std::string("CREATE VIEW ") + views[static_cast<int>(r)] +
         " AS SELECT site_id, frequency_khz, t, n, " + HistoryValueColumns("%1 / 100.0 AS %1") +
         " FROM " + HistoryRowsTable(r) + ";";
}

int CreateVersion1(TSqliteDb& db) {
  std::string sql;
  for (THistoryResolution r : kHistoryResolutions) sql += RowsTableSql(r) + ViewSql(r);
  sql +=
      "CREATE TABLE sites (site_id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
      "last_ms INTEGER NOT NULL);"
      "CREATE TABLE series (site_id INTEGER NOT NULL, frequency_khz INTEGER NOT NULL, "
      "first_ms INTEGER NOT NULL, last_ms INTEGER NOT NULL, "
      "PRIMARY KEY (site_id, frequency_khz)) WITHOUT ROWID;"
      "CREATE TABLE events (t INTEGER NOT NULL, site_id INTEGER NOT NULL, "
      "site_name TEXT NOT NULL, frequency_khz INTEGER NOT NULL, kind TEXT NOT NULL, "
      "state TEXT NOT NULL, value REAL, threshold REAL);"
      "CREATE INDEX events_by_site ON events (site_id, t);"
      "CREATE TABLE expectations (site_id INTEGER NOT NULL, frequency_khz INTEGER NOT NULL, "
      "stereo INTEGER NOT NULL, rds INTEGER NOT NULL, "
      "PRIMARY KEY (site_id, frequency_khz)) WITHOUT ROWID;";
  return db.Exec(sql.c_str());
}

// Step i turns version i into version i + 1.
const std::array<std::function<int(TSqliteDb&)>, kHistorySchemaVersion> kMigrations = {
    CreateVersion1};

}  // namespace

const char* HistoryRowsTable(THistoryResolution r) {
  constexpr std::array<const char*, 3> tables = {"rows_10s", "rows_1min", "rows_15min"};
  return tables[static_cast<int>(r)];
}

std::string HistoryValueColumns(const THistoryColumnWriter& write) {
  std::string out;
  for (std::string_view quantity : kHistoryQuantityNames) {
    for (int statistic = 0; statistic < 3; ++statistic) {
      if (!out.empty()) out += ", ";
      // For example, the first quantity gives mpx_min, mpx_mean and mpx_max, then comes
      // mpxPos_min; the statistic passed always matches the suffix.
      out += write(std::string(quantity) + "_" + kStatistics[static_cast<size_t>(statistic)],
                   static_cast<THistoryStatistic>(statistic));
    }
  }
  return out;
}

std::string HistoryValueColumns(const std::string& pattern) {
  return HistoryValueColumns([&](const std::string& column, THistoryStatistic) {
    std::string item = pattern;
    // The search resumes after the inserted name, so a name is never rescanned; pattern "%1 /
    // 100.0 AS %1" with rf_min gives "rf_min / 100.0 AS rf_min".
    for (size_t at = item.find("%1"); at != std::string::npos; at = item.find("%1", at)) {
      item.replace(at, 2, column);
      at += column.size();
    }
    return item;
  });
}

int MigrateHistorySchema(TSqliteDb& db, int from) {
  // With from 0 only CreateVersion1 runs; the first step returning a code other than SQLITE_OK
  // stops the loop before the stamps are written.
  for (int version = from; version < kHistorySchemaVersion; ++version) {
    if (const int code = kMigrations[static_cast<size_t>(version)](db); code != SQLITE_OK) {
      return code;
    }
  }
  // The stamps are written only after every step succeeded, so a file carries the current
  // user_version only once its layout matches it.
  const std::string stamp = "PRAGMA application_id = " + std::to_string(kHistoryApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kHistorySchemaVersion);
  return db.Exec(stamp.c_str());
}

}  // namespace qv
