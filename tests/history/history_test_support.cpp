/*
 * Support code for the history fixtures. MakeRecorder builds a recorder whose clock reads the
 * fixture's Now, so tests can move time by hand. QueryInt and QueryText check the file directly
 * with SQLite through FirstRow, without going through the code under test.
 */
#include "history_test_support.h"

#include <sqlite3.h>

#include <QFile>

namespace qvtest {
namespace {

// Runs `sql` and hands its first row to `take`; false when there is none.
template <typename F>
bool FirstRow(const QString& path, const QString& sql, F&& take) {
  sqlite3* db = nullptr;
  bool found = false;
  // Opened without SQLITE_OPEN_CREATE, so a missing file fails to open instead of being created.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) {
      take(s);
      found = true;
    }
    // Finalize and close also run on the failure paths, and SQLite accepts a null statement there.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return found;
}

}  // namespace

std::unique_ptr<qv::THistoryRecorder> HistoryFileTest::MakeRecorder(
    const qv::THistoryRetention& retention, std::chrono::milliseconds maintenanceInterval,
    const QString& path, int64_t maxPageCount) {
  qv::THistoryRecorderOptions options;
  options.Path = path.isEmpty() ? Path() : path;
  options.Retention = retention;
  options.MaintenanceInterval = maintenanceInterval;
  options.Open.MaxPageCount = maxPageCount;
  // The clock captures this, so the recorder must not outlive the fixture.
  options.ClockMs = [this] { return Now.load(); };
  return std::make_unique<qv::THistoryRecorder>(options);
}

qv::THistorySample Sample(int64_t timeMs, int site, int kHz, double value) {
  qv::THistorySample sample{timeMs, site, QStringLiteral("Site %1").arg(site), kHz, {}};
  sample.Values.fill(value);
  return sample;
}

std::optional<int64_t> QueryInt(const QString& path, const QString& sql) {
  int64_t value = 0;
  if (!FirstRow(path, sql, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0); })) {
    return std::nullopt;
  }
  return value;
}

std::optional<QString> QueryText(const QString& path, const QString& sql) {
  QString value;
  if (!FirstRow(path, sql, [&](sqlite3_stmt* s) {
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      })) {
    return std::nullopt;
  }
  return value;
}

}  // namespace qvtest
