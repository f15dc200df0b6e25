// The layout of the history file (docs/history.md describes it as a public interface) and the
// steps that bring an older file up to the current version. PRAGMA user_version holds the
// version, PRAGMA application_id marks the file as this program's.
#pragma once

#include <functional>
#include <string>

#include "history/history_types.h"
#include "history/sqlite_db.h"

namespace qv {

inline constexpr int kHistorySchemaVersion = 1;
inline constexpr int32_t kHistoryApplicationId = 0x51563733;  // "QV73"

// Sets a site's frequency's expectation: ?1 site, ?2 kHz, ?3 stereo, ?4 RDS (0 or 1).
inline constexpr const char* kHistorySetExpectationSql =
    "INSERT OR REPLACE INTO expectations (site_id, frequency_khz, stereo, rds) "
    "VALUES (?1, ?2, ?3, ?4)";

// "rows_10s", "rows_1min", "rows_15min".
const char* HistoryRowsTable(THistoryResolution r);

enum class THistoryStatistic { Min = 0, Mean = 1, Max = 2 };

// The value columns of a rows table in order (mpx_min, mpx_mean, mpx_max, mpxPos_min, ...),
// each written by `write` from its name, joined by ", ".
using THistoryColumnWriter =
    std::function<std::string(const std::string& column, THistoryStatistic statistic)>;
std::string HistoryValueColumns(const THistoryColumnWriter& write);
// The same with every column written as `pattern` with each %1 replaced by the column's name.
std::string HistoryValueColumns(const std::string& pattern);

// Brings a file of version `from` (0: empty) to kHistorySchemaVersion inside the caller's
// transaction. REQUIRES: 0 <= from < kHistorySchemaVersion.
int MigrateHistorySchema(TSqliteDb& db, int from);

}  // namespace qv
