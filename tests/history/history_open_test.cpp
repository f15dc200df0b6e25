/*
 * Tests opening the SQLite history file. New, empty and version-0 files are brought to schema
 * version 1 in WAL mode with all eight tables. A file of a newer version is refused and left
 * unchanged byte for byte. Files that are not usable histories are reported by readers but moved
 * aside by recorders, which then start a new file. The fixture provides Dir, Path and
 * MakeRecorder; ExpectRecordingWorks records one period and reads it back. The last test races six
 * threads opening the same new file.
 */
#include "history/history_open.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/history_store.h"
#include "history_test_support.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

namespace {

using qv::THistoryStatus;
using qvtest::kT0;

class HistoryOpenTest : public qvtest::HistoryFileTest {
 protected:
  // Runs `sql` on the file with SQLite directly.
  void Exec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which lets the cases build their files with plain SQL.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // On failure, SQLite's own error message is printed beside the assertion.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // Records one period through a recorder and reads it back.
  void ExpectRecordingWorks() {
    {
      // The inner scope destroys the recorder before the reader opens the file.
      auto recorder = MakeRecorder();
      recorder->Record(qvtest::Sample(kT0, 1, 90'000, 3));
    }
    qv::THistoryReader reader(Path());
    // Reading series {site 1, 90000 kHz} over 0 to kT0 + 1 at 10-second resolution must find
    // exactly the one sample recorded at kT0.
    EXPECT_EQ(reader.Rows({1, 90'000}, 0, qv::THistoryResolution::hr10s, 0, kT0 + 1).Value.size(),
              1u);
  }
};

TEST_F(HistoryOpenTest, NewEmptyOrVersionZeroFileIsBroughtToTheCurrentSchema) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
  };
  const Case cases[] = {
      {"no file", [] {}},
      {"empty file", [&] { qvtest::WriteDirect(Path(), {}); }},
      {"SQLite file of version 0 without tables",
       [&] { Exec(Path(), "PRAGMA user_version = 0; VACUUM"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The -wal and -shm files go too, so a previous case's journal cannot be applied to this
    // case's file.
    QFile::remove(Path());
    QFile::remove(Path() + QStringLiteral("-wal"));
    QFile::remove(Path() + QStringLiteral("-shm"));
    c.Prepare();
    {
      qv::TSqliteDb db;
      const qv::THistoryOpened opened = qv::OpenHistoryFile(db, Path(), {});
      ASSERT_TRUE(opened.Result.Ok()) << opened.Result.Message.toStdString();
      EXPECT_TRUE(opened.MovedAsideTo.isEmpty());
    }
    // The schema version is 1, and the application id is the value the opener writes.
    EXPECT_EQ(qvtest::QueryInt(Path(), QStringLiteral("PRAGMA user_version")), 1);
    EXPECT_EQ(qvtest::QueryInt(Path(), QStringLiteral("PRAGMA application_id")), 0x51563733);
    EXPECT_EQ(qvtest::QueryText(Path(), QStringLiteral("PRAGMA journal_mode")),
              QStringLiteral("wal"));
    // A count of 8 means every one of the eight named tables exists.
    EXPECT_EQ(qvtest::QueryInt(Path(), QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE "
                                                      "name IN ('rows_10s', 'rows_1min', "
                                                      "'rows_15min', 'history_10s', 'sites', "
                                                      "'series', 'events', 'expectations')")),
              8);
  }
  ExpectRecordingWorks();
}

TEST_F(HistoryOpenTest, FileOfANewerVersionIsRefusedAndLeftAlone) {
  // This is the same application id as the value above, written in decimal, with version 2, one
  // above the current schema.
  Exec(Path(),
       "PRAGMA application_id = 1364604723; PRAGMA user_version = 2; "
       "CREATE TABLE future (x)");
  // The snapshot proves later that neither the opener, the recorder nor the reader wrote to the
  // file.
  const QByteArray before = qvtest::ReadAll(Path());
  {
    qv::TSqliteDb db;
    const qv::THistoryOpened opened = qv::OpenHistoryFile(db, Path(), {});
    EXPECT_EQ(opened.Result.Status, THistoryStatus::TooNew);
    EXPECT_TRUE(opened.Result.Message.contains(QLatin1String("newer version")))
        << opened.Result.Message.toStdString();
    // After refusing, the opener leaves the connection closed.
    EXPECT_FALSE(db.IsOpen());
  }
  {
    auto recorder = MakeRecorder();
    QSignalSpy stopped(recorder.get(), &qv::THistoryRecorder::recordingStopped);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return !stopped.isEmpty(); }));
    // The recorder reports the refusal through recordingStopped, and the Record call after it must
    // not touch the file.
    EXPECT_EQ(stopped.at(0).at(0).value<qv::THistoryResult>().Status, THistoryStatus::TooNew);
    recorder->Record(qvtest::Sample(kT0, 1, 90'000, 3));
  }
  EXPECT_EQ(qv::THistoryReader(Path()).Sites().Result.Status, THistoryStatus::TooNew);
  EXPECT_EQ(qvtest::ReadAll(Path()), before);
  // No -wal or -shm file and no moved-aside copy is left behind.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("history.sqlite")});
}

QByteArray RandomBytes(int size) {
  // The fixed seed gives the same 20000 bytes on every run.
  std::mt19937 random(11);
  QByteArray bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

TEST_F(HistoryOpenTest, UnusableFileIsMovedAsideWithAMessageAndANewOneStarted) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    THistoryStatus Status;
    const char* Suffix;
    const char* Says;
  };
  const auto damagedHistory = [&] {
    {
      qv::THistoryStore store;
      ASSERT_TRUE(store.Open(Path(), {}).Result.Ok());
    }
    QByteArray bytes = qvtest::ReadAll(Path());
    // The first page's b-tree header and cell pointers (the table of the tables) are garbage.
    for (int i = 100; i < 140; ++i) bytes[i] = char(0xa5);
    qvtest::WriteDirect(Path(), bytes);
  };
  const Case cases[] = {
      {"random bytes", [&] { qvtest::WriteDirect(Path(), RandomBytes(20'000)); },
       THistoryStatus::Damaged, ".damaged-", "not a database"},
      {"a text file",
       [&] { qvtest::WriteDirect(Path(), QByteArray("site,rf\nHill,54.2\n").repeated(300)); },
       THistoryStatus::Damaged, ".damaged-", "not a database"},
      {"another program's database",
       [&] {
         Exec(Path(), "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x')");
       },
       THistoryStatus::Foreign, ".foreign-", "another program"},
      {"a history with a damaged first page", damagedHistory, THistoryStatus::Damaged, ".damaged-",
       "malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every file in the folder is removed, including copies moved aside by the previous case.
    for (const QString& name : QDir(Dir.path()).entryList(QDir::Files))
      QFile::remove(Dir.filePath(name));
    c.Prepare();
    const QByteArray original = qvtest::ReadAll(Path());

    // A reader reports the file and leaves it where it is.
    EXPECT_EQ(qv::THistoryReader(Path()).Sites().Result.Status, c.Status);
    EXPECT_EQ(qvtest::ReadAll(Path()), original);

    auto recorder = MakeRecorder();
    QSignalSpy moved(recorder.get(), &qv::THistoryRecorder::fileMovedAside);
    // The recorder opens the file asynchronously, so the test waits for its fileMovedAside signal.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return !moved.isEmpty(); }));
    const QString message = moved.at(0).at(0).toString();
    EXPECT_TRUE(message.contains(QLatin1String(c.Says))) << message.toStdString();
    const QStringList aside = QDir(Dir.path())
                                  .entryList({QStringLiteral("history.sqlite") +
                                              QLatin1String(c.Suffix) + QStringLiteral("*")},
                                             QDir::Files);
    // Moved-aside names begin with the case's suffix and go on after it, hence the wildcard;
    // exactly one copy must exist.
    ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
    // The message names the full path of the moved copy.
    EXPECT_TRUE(message.contains(Dir.filePath(aside[0]))) << message.toStdString();
    EXPECT_EQ(qvtest::ReadAll(Dir.filePath(aside[0])), original);
    recorder.reset();
    // Destroying the recorder causes no second move.
    EXPECT_EQ(moved.size(), 1);
    ExpectRecordingWorks();
  }
}

}  // namespace

// Programs that open a new file at the same moment all find it theirs: none takes the file
// another is just setting up for a foreign one and moves it aside.
TEST_F(HistoryOpenTest, ProgramsOpeningANewFileAtOnceAllKeepIt) {
  constexpr int kOpeners = 6;
  // Each round uses a fresh path, so every round opens a brand-new file.
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    const QString path = Path() + QStringLiteral(".%1").arg(round);
    std::vector<qv::THistoryOpened> opened(kOpeners);
    std::vector<std::thread> openers;
    std::atomic<int> ready = 0;
    for (int i = 0; i < kOpeners; ++i) {
      openers.emplace_back([&, i] {
        // Each thread counts itself ready and spins until all six are, so the opens start as close
        // together as possible.
        ++ready;
        while (ready < kOpeners) std::this_thread::yield();
        qv::TSqliteDb db;
        // Each thread writes only its own slot, and the slots are read only after all threads are
        // joined.
        opened[size_t(i)] = qv::OpenHistoryFile(db, path, {});
      });
    }
    for (std::thread& t : openers) t.join();
    for (const qv::THistoryOpened& o : opened) {
      EXPECT_TRUE(o.Result.Ok()) << o.Result.Message.toStdString();
      // A moved-aside path would mean one opener took a file another was setting up for a foreign
      // one.
      EXPECT_TRUE(o.MovedAsideTo.isEmpty()) << o.Notice.toStdString();
    }
  }
}
