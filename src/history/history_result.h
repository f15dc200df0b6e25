// Outcome of an operation on the history file: a status with a readable message, and for queries
// the value fetched.
#pragma once

#include <QString>
#include <utility>

namespace qv {

enum class THistoryStatus {
  Ok,
  NotFound,     // the file does not exist (queries never create it)
  CannotOpen,   // the file or its folder cannot be opened or created
  Damaged,      // not a database, or a damaged one (a recorder moves it aside first)
  Foreign,      // a SQLite database of another program (a recorder moves it aside first)
  TooNew,       // written by a newer version of this program; left alone
  DiskFull,     // the disk (or the page limit) is full; recording stopped
  Busy,         // another program held the file locked for longer than the busy time-out
  WriteFailed,  // any other failure to read or write the file
  BadRequest,   // a query's arguments make no sense (an empty range, a width below 1)
};

struct THistoryResult {
  THistoryStatus Status = THistoryStatus::Ok;
  QString Message;  // English text for people, naming the file; empty when ok

  bool Ok() const { return Status == THistoryStatus::Ok; }
  static THistoryResult Fail(THistoryStatus status, QString message) {
    return {status, std::move(message)};
  }
};

// A query's answer: Value is meaningful only when Result is ok.
template <typename T>
struct THistoryAnswer {
  T Value{};
  THistoryResult Result;

  bool Ok() const { return Result.Ok(); }
};

}  // namespace qv
