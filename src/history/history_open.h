// Opening the history file: WAL journal, synchronous=NORMAL, a busy time-out so that several
// programs can record into it at once, the schema brought up to date. Any thread.
#pragma once

#include <QString>
#include <cstdint>

#include "history/history_result.h"
#include "history/sqlite_db.h"

namespace qv {

struct THistoryOpenOptions {
  bool Create = true;             // create the file and its folder when missing
  bool MoveAsideUnusable = true;  // move a damaged or foreign file aside and start a new one
  int BusyTimeoutMs = 5000;       // how long a statement waits for another program's lock
  int64_t MaxPageCount = 0;       // 0: no limit; else the file's limit in 4096-byte pages
};

struct THistoryOpened {
  THistoryResult Result;
  QString MovedAsideTo;  // where an unusable file went (a new one was started); else empty
  QString Notice;        // the message for people about that move; else empty
};

// Opens `path` into `db`. A file written by a newer version is refused (TooNew) and left alone.
// A damaged or foreign file is refused (Damaged, Foreign), or with MoveAsideUnusable renamed to
// <path>.damaged-<UTC time> or <path>.foreign-<UTC time> (with its -wal and -shm files) and
// replaced by a new file. On failure `db` is closed.
THistoryOpened OpenHistoryFile(TSqliteDb& db, const QString& path,
                               const THistoryOpenOptions& options);

// ".damaged-<UTC time>" or ".foreign-<UTC time>" (yyyyMMdd-HHmmss) for a file of that status.
QString HistoryAsideSuffix(THistoryStatus status);

// Renames `path` and its -wal and -shm files to `path` + `suffix`; the new name of the file, or
// an empty string when the file could not be renamed.
QString MoveHistoryFileAside(const QString& path, const QString& suffix);

}  // namespace qv
