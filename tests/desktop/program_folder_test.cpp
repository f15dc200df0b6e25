/*
 * Tests where the program's folders are found. ProgramFolder must hold the test binary.
 * ConfigFolder prefers an explicit folder, then a conf folder beside the program, then
 * XDG_CONFIG_HOME, then HOME/.config. MakeConfigFolder creates the folder and reports failure as
 * text. ScopedEnv keeps each environment change inside one scope.
 */
#include "desktop/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qv {
namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  // Records the old value and whether it was set before overwriting; only the name pointer is
  // kept, so it must outlive the object.
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

TEST(ProgramFolder, HoldsTheTestProgram) {
  EXPECT_TRUE(QDir(ProgramFolder()).exists(QStringLiteral("qv_desktop_tests")));
}

TEST(ConfigFolder, ExplicitFolderWins) {
  QTemporaryDir dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
  EXPECT_EQ(ConfigFolder(dir.filePath(QStringLiteral("mine"))),
            dir.filePath(QStringLiteral("mine")));
}

TEST(ConfigFolder, XdgConfigHomeWithoutPortableFolder) {
  // The test program's folder has no conf folder beside it.
  ASSERT_FALSE(QFileInfo(QDir(ProgramFolder()).filePath(QStringLiteral("conf"))).exists());
  QTemporaryDir dir;
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(ConfigFolder(), dir.filePath(QStringLiteral("qv7300cl")));
  }
  {
    // A relative XDG_CONFIG_HOME is ignored and HOME/.config is used.
    ScopedEnv xdg("XDG_CONFIG_HOME", QByteArray("relative/path"));
    ScopedEnv home("HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(ConfigFolder(), dir.filePath(QStringLiteral(".config/qv7300cl")));
  }
}

TEST(ConfigFolder, PortableFolderBesideTheProgram) {
  // Creates conf beside the real test binary; it is removed before the check so a failure cannot
  // leak it into the other ConfigFolder tests.
  const QString portable = QDir(ProgramFolder()).filePath(QStringLiteral("conf"));
  ASSERT_TRUE(QDir().mkpath(portable));
  QTemporaryDir dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
  const QString found = ConfigFolder();
  QDir(portable).removeRecursively();
  EXPECT_EQ(found, portable);
}

TEST(MakeConfigFolder, CreatesOwnerOnlyFolderWithParents) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("a/b/qv7300cl"));
  EXPECT_EQ(MakeConfigFolder(folder), std::nullopt);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  // Checks for permission bits 0700 only, on the last folder of the created chain.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An existing folder is accepted as it is.
  EXPECT_EQ(MakeConfigFolder(folder), std::nullopt);
}

TEST(MakeConfigFolder, ReportsAFileInTheWay) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("taken")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A file at the path makes creation fail, and the message names that path.
  const std::optional<QString> error = MakeConfigFolder(file.fileName());
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->contains(file.fileName()));
}

}  // namespace
}  // namespace qv
