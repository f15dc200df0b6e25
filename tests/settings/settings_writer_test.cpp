// The settings writer: saves leave the calling thread at once, a burst of records ends in few
// writes with the last record in the file, a failing run of saves is announced once, and the
// exit's save and the destructor leave the newest record in the file.
#include "settings/settings_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "tests/support/wait.h"

namespace qv {
namespace {

// Drives TSettingsWriter with a Gate in place of the file write. The Gate can hold the writer
// thread inside a write, count the writes and make them fail. The records differ only in MapZoom,
// and ZoomInFile reads that one field back to show which record landed last. Save hands a record
// over and returns while a write may still be running. Idle reports when nothing is pending,
// SaveNow writes on the calling thread and returns its error, and the tests run processEvents
// before they count Failed.
TConfigData Record(int zoom) {
  TConfigData config = DefaultConfig();
  config.MapZoom = zoom;
  return config;
}

int ZoomInFile(const QString& path) {
  // Starting from the defaults means a missing or unreadable file reads back as the default zoom.
  TConfigData loaded = DefaultConfig();
  LoadConfig(loaded, path, QStringLiteral("."));
  return loaded.MapZoom;
}

// A write function that counts its calls, can hold the first one until released, and can fail.
class Gate {
 public:
  TSettingsWriter::TWrite Write() {
    return [this](const TConfigData& config, const QString& path,
                  const QString& separator) -> std::optional<TSaveError> {
      // All state sits under one mutex with one condition variable. Each change notifies every
      // waiter, because WaitEntered and a held write wait on different predicates.
      std::unique_lock lock(mutex_);
      ++calls_;
      // entered_ is never reset, so WaitEntered waits only for the first write.
      entered_ = true;
      changed_.notify_all();
      // The writer thread stays here while holding_ is true. The wait releases the mutex, so
      // Release and Calls still work meanwhile.
      changed_.wait(lock, [this] { return !holding_; });
      // The call is counted before it fails with EIO, and the file is not touched.
      if (failing_) return TSaveError{path, EIO};
      return SaveConfig(config, path, separator);
    };
  }
  void Hold() { Set(holding_, true); }
  void Release() { Set(holding_, false); }
  void Fail(bool fail) { Set(failing_, fail); }
  void WaitEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  int Calls() {
    const std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void Set(bool& flag, bool value) {
    {
      const std::lock_guard lock(mutex_);
      // The flag is set under the lock, and the notify comes after the lock is released.
      flag = value;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
  bool entered_ = false;
  bool holding_ = false;
  bool failing_ = false;
};

class SettingsWriterTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("qv7300cl.ini")); }

  QTemporaryDir dir_;
  Gate gate_;
};

TEST_F(SettingsWriterTest, ABurstEndsInTwoWritesAndTheFileHoldsTheLastRecord) {
  TSettingsWriter writer(Path(), gate_.Write());
  gate_.Hold();
  writer.Save(Record(1));
  gate_.WaitEntered();
  // The writer thread is stuck in its write: every Save still returns at once.
  for (int zoom = 2; zoom <= 100; ++zoom) writer.Save(Record(zoom));
  EXPECT_FALSE(writer.Idle());
  gate_.Release();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return writer.Idle(); }));
  // There is one write for record 1 and one for the newest record of the burst.
  EXPECT_EQ(gate_.Calls(), 2);
  EXPECT_EQ(ZoomInFile(Path()), 100);
}

TEST_F(SettingsWriterTest, DestructionWritesTheRecordStillWaiting) {
  {
    TSettingsWriter writer(Path(), gate_.Write());
    gate_.Hold();
    writer.Save(Record(1));
    gate_.WaitEntered();
    // Record 7 is still pending when the writer goes out of scope, so the destructor must write it
    // before its thread ends.
    writer.Save(Record(7));
    gate_.Release();
  }
  EXPECT_EQ(gate_.Calls(), 2);
  EXPECT_EQ(ZoomInFile(Path()), 7);
}

TEST_F(SettingsWriterTest, SaveNowWinsOverRecordsHandedOverBefore) {
  // The case repeats 20 times because the order between the writer thread and SaveNow varies from
  // run to run.
  for (int round = 0; round < 20; ++round) {
    TSettingsWriter writer(Path());
    writer.Save(Record(1));
    writer.Save(Record(2));
    // Records 1 and 2 may still be queued or being written. The check after Idle shows that
    // neither overwrote record 3.
    ASSERT_EQ(writer.SaveNow(Record(3)), std::nullopt);
    EXPECT_EQ(ZoomInFile(Path()), 3);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return writer.Idle(); }));
    EXPECT_EQ(ZoomInFile(Path()), 3) << "an older record came after the exit's save";
  }
}

TEST_F(SettingsWriterTest, ARunOfFailingSavesIsAnnouncedOnceAndAgainAfterASuccess) {
  TSettingsWriter writer(Path(), gate_.Write());
  QSignalSpy failed(&writer, &TSettingsWriter::Failed);
  const auto saveAndSettle = [&](int zoom) {
    writer.Save(Record(zoom));
    ASSERT_TRUE(qvtest::WaitUntil([&] { return writer.Idle(); }));
    QCoreApplication::processEvents();
  };
  gate_.Fail(true);
  for (int zoom = 1; zoom <= 3; ++zoom) saveAndSettle(zoom);
  // Three failures in a row give one Failed signal.
  ASSERT_EQ(failed.count(), 1);
  const auto error = failed.at(0).at(0).value<TSaveError>();
  EXPECT_EQ(error.Path, Path());
  EXPECT_EQ(error.Errno, EIO);
  gate_.Fail(false);
  saveAndSettle(4);
  EXPECT_EQ(ZoomInFile(Path()), 4);
  gate_.Fail(true);
  saveAndSettle(5);
  // After a success, the next failure is announced again.
  EXPECT_EQ(failed.count(), 2);
  // Every save reached the write function: 3 + 1 + 1 = 5 calls.
  EXPECT_EQ(gate_.Calls(), 5);
}

TEST_F(SettingsWriterTest, AFileThatCannotBeWrittenIsAnnouncedWithItsReason) {
  // The folder of the file is a regular file.
  QFile blocker(dir_.filePath(QStringLiteral("conf")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path runs through a regular file, so creating the settings file fails with ENOTDIR.
  const QString path = QDir(blocker.fileName()).filePath(QStringLiteral("qv7300cl.ini"));
  TSettingsWriter writer(path);
  QSignalSpy failed(&writer, &TSettingsWriter::Failed);
  for (int zoom = 1; zoom <= 20; ++zoom) writer.Save(Record(zoom));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return writer.Idle(); }));
  QCoreApplication::processEvents();
  // Twenty failing saves still give one signal.
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).value<TSaveError>().Errno, ENOTDIR);
  const std::optional<TSaveError> now = writer.SaveNow(Record(21));
  ASSERT_TRUE(now);
  // SaveNow gives the failure straight to its caller, together with the path.
  EXPECT_EQ(now->Path, path);
}

}  // namespace
}  // namespace qv
