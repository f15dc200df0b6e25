// Thin owners of a SQLite connection and its prepared statements (Debian's libsqlite3 C API).
// A connection and its statements are used by one thread at a time; statements must be destroyed
// before their connection.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <string_view>

#include "history/history_result.h"

namespace qv {

class TSqliteStatement {
 public:
  TSqliteStatement() = default;
  // Prepares `sql` (one statement); Code() tells whether that worked.
  TSqliteStatement(sqlite3* db, std::string_view sql);
  ~TSqliteStatement();
  TSqliteStatement(TSqliteStatement&& other) noexcept;
  TSqliteStatement& operator=(TSqliteStatement&& other) noexcept;
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  int Code() const { return Code_; }
  // Resets the statement and clears its bindings; indices of Bind are 1-based.
  void Reset();
  void Bind(int index, int64_t value);
  void Bind(int index, const QString& text);
  // A NaN or infinite value is bound as NULL.
  void Bind(int index, double value);
  void BindNull(int index);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Steps until done; SQLITE_DONE or the first error code.
  int Run();

  bool IsNull(int column) const;
  int64_t Int(int column) const;
  double Real(int column) const;
  QString Text(int column) const;

 private:
  sqlite3_stmt* Stmt_ = nullptr;
  int Code_ = SQLITE_MISUSE;
};

class TSqliteDb {
 public:
  TSqliteDb() = default;
  ~TSqliteDb();
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  // Opens `path` read-write (creating it when `create`); the result code of sqlite3_open_v2.
  int Open(const QString& path, bool create, int busyTimeoutMs);
  void Close();
  bool IsOpen() const { return Db_ != nullptr; }
  sqlite3* Raw() const { return Db_; }

  // Runs one or more statements without results.
  int Exec(const char* sql);
  // The first column of the first row of `sql` as an integer; an error code in `code`.
  int64_t QueryInt(const char* sql, int& code);
  // The connection's latest error text.
  QString ErrorText() const;

 private:
  sqlite3* Db_ = nullptr;
};

// The status a SQLite result code stands for (SQLITE_OK and SQLITE_DONE give Ok).
THistoryStatus StatusOfSqliteCode(int code);

// A failure of `what` on the file at `path`, with SQLite's reason; Ok for SQLITE_OK/SQLITE_DONE.
THistoryResult SqliteResult(int code, const TSqliteDb& db, const QString& what,
                            const QString& path);

// Values are stored as integers in hundredths of their unit: two or three bytes on disk where
// a floating-point value takes eight. Values beyond ±1e13 are clamped.
int64_t EncodeHundredths(double value);
inline double DecodeHundredths(int64_t stored) { return static_cast<double>(stored) / 100.0; }

}  // namespace qv
