/*
 * Exercises WriteFileAtomically, which writes the content to a temporary file in the target's
 * folder and then puts it in place of the target. An optional hook receives the temporary path
 * just before that replacement, and a false result from it aborts the write. The result is an
 * empty optional on success, or an error holding the target path and an errno. The tests check
 * that the old content survives every failure and that no temporary file is left behind.
 */
#include "settings/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "tests/support/files.h"

namespace qv {
namespace {

using qvtest::ReadAll;
using qvtest::WriteDirect;

class AtomicFileTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("target.ini")); }
  // Hidden files are listed too, so a leftover temporary file shows up even if its name starts
  // with a dot.
  QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
  ASSERT_FALSE(WriteFileAtomically(Path(), "first"));
  EXPECT_EQ(ReadAll(Path()), "first");
  ASSERT_FALSE(WriteFileAtomically(Path(), "second, longer than the first"));
  EXPECT_EQ(ReadAll(Path()), "second, longer than the first");
  ASSERT_FALSE(WriteFileAtomically(Path(), "3"));
  EXPECT_EQ(ReadAll(Path()), "3");
  // After three writes only the target remains: each temporary file was consumed or removed.
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("target.ini")});
}

TEST_F(AtomicFileTest, KeepsTheModeOfTheReplacedFile) {
  WriteDirect(Path(), "old");
  // The old file's mode 0640 must be carried over to the replacement.
  ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0640), 0);
  ASSERT_FALSE(WriteFileAtomically(Path(), "new"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, TargetHoldsOldContentUntilTheCompleteTempFileReplacesIt) {
  WriteDirect(Path(), "old content");
  const QByteArray fresh(100000, 'n');
  QString seenTemp;
  // While the hook runs, the target still holds its old content, and the temporary file is
  // complete and in the same folder as the target.
  const auto error = WriteFileAtomically(Path(), fresh, [&](const QString& temp) {
    seenTemp = temp;
    EXPECT_EQ(ReadAll(Path()), "old content");
    EXPECT_EQ(ReadAll(temp), fresh);
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(Path()).absolutePath());
    return true;
  });
  ASSERT_FALSE(error);
  EXPECT_FALSE(seenTemp.isEmpty());
  // After the replacement the temporary name no longer exists.
  EXPECT_FALSE(QFile::exists(seenTemp));
  EXPECT_EQ(ReadAll(Path()), fresh);
}

TEST_F(AtomicFileTest, FailedReplaceKeepsOldFileAndRemovesTemp) {
  WriteDirect(Path(), "old content");
  // A hook returning false makes the write fail: the error names the target, and the temporary
  // file is removed.
  const auto error = WriteFileAtomically(Path(), "new", [](const QString&) { return false; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Path, Path());
  EXPECT_EQ(ReadAll(Path()), "old content");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("target.ini")});
}

TEST_F(AtomicFileTest, ProcessKilledBeforeReplaceLeavesOldFileWhole) {
  WriteDirect(Path(), "old content");
  const QString path = Path();
  // EXPECT_EXIT runs the block in a child process that exits inside the hook, before the
  // replacement; the parent then finds the old file intact.
  EXPECT_EXIT(
      {
        WriteFileAtomically(path, QByteArray(50000, 'n'),
                            [](const QString&) -> bool { ::_exit(9); });
      },
      ::testing::ExitedWithCode(9), "");
  EXPECT_EQ(ReadAll(Path()), "old content");
}

TEST_F(AtomicFileTest, MissingFolderIsReported) {
  const QString path = dir_.filePath(QStringLiteral("conf/target.ini"));
  const auto error = WriteFileAtomically(path, "x");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Path, path);
  EXPECT_EQ(error->Errno, ENOENT);
}

TEST_F(AtomicFileTest, ReadOnlyFolderIsReportedAndOldFileKept) {
  // Folder permissions do not stop root, so the error below would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteDirect(Path(), "old content");
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
  const auto error = WriteFileAtomically(Path(), "new");
  // Write permission is restored before the asserts, so the temporary folder can still be deleted
  // when one of them fails.
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Errno, EACCES);
  EXPECT_EQ(ReadAll(Path()), "old content");
}

}  // namespace
}  // namespace qv
