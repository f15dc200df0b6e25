/*
 * Tests TDirectoryWatcher, which loads one directory file and reloads it when the file changes.
 * Start() loads at once and emits DirectoryLoaded or LoadFailed before returning. Later changes
 * reload after the settle delay, which is shortened to 20 ms here. A failed reload emits
 * LoadFailed and keeps the last good directory. The tests change the file by writing in place or
 * by renaming over it, then wait on QSignalSpy counts.
 */
#include "fleet/directory_watcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "tests/support/wait.h"

namespace qv {
namespace {

// The name is inserted without escaping, so it must not contain quotes or backslashes.
QByteArray DirectoryWithGroup(const char* name) {
  return QByteArrayLiteral(R"({"groups": [{"id": 1, "name": ")") + name + "\"}]}";
}

class DirectoryWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("directory.json");
  }

  // Truncates and rewrites the existing file, then sets owner-only permissions so no permission
  // warning is raised.
  void WriteInPlace(const QByteArray& data) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  // Writes a new file beside the old one and renames it over, as many editors do.
  void ReplaceByRename(const QByteArray& data) {
    const QString temp = dir_.filePath("directory.json.tmp");
    QFile file(temp);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The rename swaps in a different file at the same path, so the watcher has to keep following
    // the path and not the old file.
    ASSERT_EQ(
        std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path_).constData()), 0);
  }

  // Returns an empty string when there is no directory or it has no groups, so a failed state
  // compares unequal to any group name.
  QString GroupName(const TDirectoryWatcher& watcher) {
    const auto directory = watcher.Directory();
    if (!directory || directory->DisplayGroupCount() == 0) return {};
    return directory->GetDisplayGroup(0)->Name;
  }

  QTemporaryDir dir_;
  QString path_;
};

TEST_F(DirectoryWatcherTest, ReloadsOnChangeAndKeepsDirectoryOnError) {
  WriteInPlace(DirectoryWithGroup("First"));
  TDirectoryWatcher watcher(path_);
  watcher.SetSettleDelay(20);
  QSignalSpy loaded(&watcher, &TDirectoryWatcher::DirectoryLoaded);
  QSignalSpy failed(&watcher, &TDirectoryWatcher::LoadFailed);
  watcher.Start();
  // Checked without waiting, because Start() loads synchronously.
  ASSERT_EQ(loaded.count(), 1);
  EXPECT_EQ(GroupName(watcher), QStringLiteral("First"));

  WriteInPlace(DirectoryWithGroup("Second"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() == 2; }));
  EXPECT_EQ(GroupName(watcher), QStringLiteral("Second"));

  // A group without a name fails the reload.
  WriteInPlace("{\"groups\": [{\"id\": 1}]}");
  ASSERT_TRUE(qvtest::WaitUntil([&] { return failed.count() == 1; }));
  const auto error = failed.at(0).at(0).value<TDirectoryIssue>();
  EXPECT_EQ(error.Record, QStringLiteral("groups[0]"));
  EXPECT_EQ(error.Reason.Text(), QStringLiteral("missing name"));
  // The directory from the last good load is still served after the failure.
  EXPECT_EQ(GroupName(watcher), QStringLiteral("Second"));

  WriteInPlace(DirectoryWithGroup("Third"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() == 3; }));
  EXPECT_EQ(GroupName(watcher), QStringLiteral("Third"));
}

TEST_F(DirectoryWatcherTest, FollowsReplacementByRename) {
  WriteInPlace(DirectoryWithGroup("First"));
  TDirectoryWatcher watcher(path_);
  watcher.SetSettleDelay(20);
  QSignalSpy loaded(&watcher, &TDirectoryWatcher::DirectoryLoaded);
  watcher.Start();
  ReplaceByRename(DirectoryWithGroup("Renamed"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() == 2; }));
  EXPECT_EQ(GroupName(watcher), QStringLiteral("Renamed"));
  ReplaceByRename(DirectoryWithGroup("Again"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() == 3; }));
  EXPECT_EQ(GroupName(watcher), QStringLiteral("Again"));
  // After two renames, an in-place write must still be noticed.
  WriteInPlace(DirectoryWithGroup("InPlace"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() == 4; }));
  EXPECT_EQ(GroupName(watcher), QStringLiteral("InPlace"));
}

TEST_F(DirectoryWatcherTest, FileAppearingLaterIsLoaded) {
  TDirectoryWatcher watcher(path_);
  watcher.SetSettleDelay(20);
  QSignalSpy loaded(&watcher, &TDirectoryWatcher::DirectoryLoaded);
  QSignalSpy failed(&watcher, &TDirectoryWatcher::LoadFailed);
  watcher.Start();
  // With the file absent, Start() fails at once with a "cannot read" error and leaves no
  // directory.
  ASSERT_EQ(failed.count(), 1);
  EXPECT_TRUE(failed.at(0).at(0).value<TDirectoryIssue>().Reason.Text().startsWith("cannot read"));
  EXPECT_EQ(watcher.Directory(), nullptr);
  WriteInPlace(DirectoryWithGroup("Late"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() == 1; }));
  EXPECT_EQ(GroupName(watcher), QStringLiteral("Late"));
}

TEST_F(DirectoryWatcherTest, OtherFilesInTheFolderDoNotReload) {
  WriteInPlace(DirectoryWithGroup("First"));
  TDirectoryWatcher watcher(path_);
  watcher.SetSettleDelay(20);
  QSignalSpy loaded(&watcher, &TDirectoryWatcher::DirectoryLoaded);
  watcher.Start();
  // Writes a second file in the same folder, which must not cause a reload.
  QFile other(dir_.filePath("listen.m3u"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("x");
  other.close();
  WriteInPlace(DirectoryWithGroup("Second"));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return loaded.count() >= 2; }));
  // Gives a stray extra reload time to appear before the count is checked for exactly two.
  qvtest::Spin(100);
  EXPECT_EQ(loaded.count(), 2);
}

}  // namespace
}  // namespace qv
