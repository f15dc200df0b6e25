/*
 * Wraps the SQLite C API in two owners: TSqliteStatement prepares, binds, steps and finalizes one
 * statement, and TSqliteDb opens and queries one connection. Failures travel as raw result codes
 * until SqliteResult turns them into a THistoryResult, through StatusOfSqliteCode, with the
 * connection's error text.
 */
#include "history/sqlite_db.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

TSqliteStatement::TSqliteStatement(sqlite3* db, std::string_view sql) {
  // When preparing fails, SQLite leaves Stmt_ null, so Step answers SQLITE_MISUSE instead of using
  // a null handle.
  Code_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &Stmt_, nullptr);
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(Stmt_); }

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : Stmt_(std::exchange(other.Stmt_, nullptr)), Code_(other.Code_) {}

TSqliteStatement& TSqliteStatement::operator=(TSqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(Stmt_);
    Stmt_ = std::exchange(other.Stmt_, nullptr);
    Code_ = other.Code_;
  }
  return *this;
}

void TSqliteStatement::Reset() {
  sqlite3_reset(Stmt_);
  sqlite3_clear_bindings(Stmt_);
}

void TSqliteStatement::Bind(int index, int64_t value) { sqlite3_bind_int64(Stmt_, index, value); }

void TSqliteStatement::Bind(int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
  // this method returns.
  sqlite3_bind_text(Stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                    SQLITE_TRANSIENT);
}

void TSqliteStatement::Bind(int index, double value) {
  if (std::isfinite(value)) {
    sqlite3_bind_double(Stmt_, index, value);
  } else {
    sqlite3_bind_null(Stmt_, index);
  }
}

void TSqliteStatement::BindNull(int index) { sqlite3_bind_null(Stmt_, index); }

int TSqliteStatement::Step() { return Stmt_ ? sqlite3_step(Stmt_) : SQLITE_MISUSE; }

int TSqliteStatement::Run() {
  int code = Step();
  while (code == SQLITE_ROW) code = Step();
  return code;
}

bool TSqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(Stmt_, column) == SQLITE_NULL;
}

int64_t TSqliteStatement::Int(int column) const { return sqlite3_column_int64(Stmt_, column); }

double TSqliteStatement::Real(int column) const { return sqlite3_column_double(Stmt_, column); }

QString TSqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt_, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(Stmt_, column));
}

TSqliteDb::~TSqliteDb() { Close(); }

int TSqliteDb::Open(const QString& path, bool create, int busyTimeoutMs) {
  // Closing first lets Open be called again without leaking the earlier connection.
  Close();
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &Db_, flags, nullptr);
  // SQLite may return a handle even when opening fails; it is kept so that ErrorText can give the
  // reason.
  if (Db_) {
    sqlite3_extended_result_codes(Db_, 0);
    // A step waits up to busyTimeoutMs for another writer's lock before it returns SQLITE_BUSY.
    sqlite3_busy_timeout(Db_, busyTimeoutMs);
  }
  return code;
}

void TSqliteDb::Close() {
  sqlite3_close_v2(Db_);
  Db_ = nullptr;
}

int TSqliteDb::Exec(const char* sql) { return sqlite3_exec(Db_, sql, nullptr, nullptr, nullptr); }

int64_t TSqliteDb::QueryInt(const char* sql, int& code) {
  TSqliteStatement statement(Db_, sql);
  code = statement.Code();
  if (code != SQLITE_OK) return 0;
  code = statement.Step();
  // An empty result gives 0 with code SQLITE_DONE, the same pair a row holding 0 gives after Run.
  if (code != SQLITE_ROW) return 0;
  const int64_t value = statement.Int(0);
  code = statement.Run();
  return value;
}

QString TSqliteDb::ErrorText() const {
  // Db_ is null before Open, after Close, or when SQLite could not allocate a handle at all.
  return Db_ ? QString::fromUtf8(sqlite3_errmsg(Db_)) : QStringLiteral("out of memory");
}

THistoryStatus StatusOfSqliteCode(int code) {
  // Masking keeps the primary code: an extended code of 517 gives 517 & 0xff = 5, SQLITE_BUSY, so
  // Busy.
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return THistoryStatus::Ok;
    case SQLITE_FULL:
      return THistoryStatus::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return THistoryStatus::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return THistoryStatus::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return THistoryStatus::CannotOpen;
    default:
      return THistoryStatus::WriteFailed;
  }
}

THistoryResult SqliteResult(int code, const TSqliteDb& db, const QString& what,
                            const QString& path) {
  const THistoryStatus status = StatusOfSqliteCode(code);
  if (status == THistoryStatus::Ok) return {};
  const QString reason =
      status == THistoryStatus::DiskFull ? QStringLiteral("the disk is full") : db.ErrorText();
  return THistoryResult::Fail(status,
                              QStringLiteral("History %1: cannot %2: %3").arg(path, what, reason));
}

int64_t EncodeHundredths(double value) {
  // Clamping first keeps the product within ±1e15, inside int64; llround rounds halves away from
  // zero, so -0.125 gives -12.5 and then -13.
  return std::llround(std::clamp(value, -1e13, 1e13) * 100.0);
}

}  // namespace qv
