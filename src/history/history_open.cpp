#include "history/history_open.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <string>

#include "history/history_schema.h"

namespace qv {
namespace {

THistoryResult Fail(THistoryStatus status, const QString& path, const QString& reason) {
  return THistoryResult::Fail(status, QStringLiteral("History %1: %2").arg(path, reason));
}

THistoryResult Migrate(TSqliteDb& db, const QString& path) {
  // IMMEDIATE: a second program opening the same new file waits here, then finds it migrated.
  int code = db.Exec("BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return SqliteResult(code, db, QStringLiteral("lock the file"), path);
  const int64_t version = db.QueryInt("PRAGMA user_version", code);
  if (code == SQLITE_DONE && version < kHistorySchemaVersion) {
    code = MigrateHistorySchema(db, static_cast<int>(version));
  }
  if (code == SQLITE_OK || code == SQLITE_DONE) code = db.Exec("COMMIT");
  if (code != SQLITE_OK) {
    db.Exec("ROLLBACK");
    return SqliteResult(code, db, QStringLiteral("set up the tables"), path);
  }
  return {};
}

// WAL mode and its sync level. Switching a new file to WAL needs the file to itself, and SQLite
// answers "busy" at once, without waiting, while another program opens it too: tried again until
// the busy time-out has passed.
int SetUpJournal(TSqliteDb& db, int busyTimeoutMs) {
  constexpr int kPauseMs = 20;
  int code = SQLITE_BUSY;
  for (int waited = 0; code == SQLITE_BUSY || code == SQLITE_LOCKED; waited += kPauseMs) {
    code = db.Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || waited >= busyTimeoutMs) break;
    QThread::msleep(kPauseMs);
  }
  return code;
}

THistoryResult CheckTablesPresent(TSqliteDb& db, const QString& path) {
  int code = SQLITE_OK;
  const int64_t tables = db.QueryInt(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('rows_10s', "
      "'rows_1min', 'rows_15min', 'sites', 'series', 'events', 'expectations')",
      code);
  if (code != SQLITE_DONE) return SqliteResult(code, db, QStringLiteral("read the tables"), path);
  if (tables != 7) {
    return Fail(THistoryStatus::Damaged, path, QStringLiteral("tables of the history are missing"));
  }
  return {};
}

// Opens and classifies the file; migrates an empty or older one.
THistoryResult OpenOnce(TSqliteDb& db, const QString& path, const THistoryOpenOptions& options) {
  int code = db.Open(path, options.Create, options.BusyTimeoutMs);
  if (code != SQLITE_OK) return SqliteResult(code, db, QStringLiteral("open the file"), path);
  // Classified by reading only: a file of another program or version is left byte for byte.
  // The three reads share one transaction: another program may be setting up a new file at this
  // moment, and its id, version and tables seen apart would make the file look foreign.
  code = db.Exec("BEGIN");
  if (code != SQLITE_OK) return SqliteResult(code, db, QStringLiteral("read the file"), path);
  code = SQLITE_DONE;
  const int64_t application = db.QueryInt("PRAGMA application_id", code);
  const int64_t version = code == SQLITE_DONE ? db.QueryInt("PRAGMA user_version", code) : 0;
  const int64_t objects =
      code == SQLITE_DONE ? db.QueryInt("SELECT count(*) FROM sqlite_schema", code) : 0;
  // The reason is taken before the end of the transaction replaces SQLite's message.
  const THistoryResult unreadable =
      code == SQLITE_DONE ? THistoryResult{}
                          : SqliteResult(code, db, QStringLiteral("read the file"), path);
  db.Exec("COMMIT");
  if (!unreadable.Ok()) return unreadable;
  const bool empty = application == 0 && version == 0 && objects == 0;
  if (application != kHistoryApplicationId && !empty) {
    return Fail(THistoryStatus::Foreign, path,
                QStringLiteral("the file is a database of another program"));
  }
  if (version > kHistorySchemaVersion) {
    return Fail(THistoryStatus::TooNew, path,
                QStringLiteral("written by a newer version of this program (schema version %1, "
                               "this version reads up to %2); the file is left unchanged")
                    .arg(version)
                    .arg(kHistorySchemaVersion));
  }
  code = SetUpJournal(db, options.BusyTimeoutMs);
  if (code != SQLITE_OK) return SqliteResult(code, db, QStringLiteral("set up the file"), path);
  if (options.MaxPageCount > 0) {
    db.Exec(("PRAGMA max_page_count = " + std::to_string(options.MaxPageCount)).c_str());
  }
  if (version < kHistorySchemaVersion) {
    if (THistoryResult migrated = Migrate(db, path); !migrated.Ok()) return migrated;
  }
  return CheckTablesPresent(db, path);
}

}  // namespace

QString HistoryAsideSuffix(THistoryStatus status) {
  const QString kind =
      status == THistoryStatus::Foreign ? QStringLiteral("foreign") : QStringLiteral("damaged");
  return QStringLiteral(".%1-%2").arg(
      kind, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString MoveHistoryFileAside(const QString& path, const QString& suffix) {
  QString target = path + suffix;
  for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal"));
       ++n) {
    target = path + suffix + QStringLiteral("-%1").arg(n);
  }
  if (!QFile::rename(path, target)) return {};
  for (const QString& extra : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
    if (QFileInfo::exists(path + extra)) QFile::rename(path + extra, target + extra);
  }
  return target;
}

THistoryOpened OpenHistoryFile(TSqliteDb& db, const QString& path,
                               const THistoryOpenOptions& options) {
  if (!options.Create && !QFileInfo::exists(path)) {
    return {Fail(THistoryStatus::NotFound, path, QStringLiteral("no such file")), {}, {}};
  }
  if (options.Create) QDir().mkpath(QFileInfo(path).absolutePath());
  THistoryResult result = OpenOnce(db, path, options);
  const bool unusable =
      result.Status == THistoryStatus::Damaged || result.Status == THistoryStatus::Foreign;
  if (result.Ok() || !unusable || !options.MoveAsideUnusable) {
    if (!result.Ok()) db.Close();
    return {result, {}, {}};
  }
  db.Close();
  const QString aside = MoveHistoryFileAside(path, HistoryAsideSuffix(result.Status));
  if (aside.isEmpty()) {
    return {
        Fail(result.Status, path, QStringLiteral("unusable and cannot be moved aside")), {}, {}};
  }
  const QString notice = QStringLiteral("%1. It was moved to %2 and a new history was started.")
                             .arg(result.Message, aside);
  THistoryResult fresh = OpenOnce(db, path, options);
  if (!fresh.Ok()) db.Close();
  return {fresh, aside, notice};
}

}  // namespace qv
