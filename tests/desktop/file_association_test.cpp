/*
 * Tests FileAssociation, which turns a file extension into MIME types through the globs2 file,
 * finds a desktop entry for them through xdg-mime, mimeapps.list or mimeinfo.cache, and reports
 * its Exec command, the program found on PATH, the application name and the MIME comment.
 * MimeTypesOfExtension and MimeComment are the lookups beneath it and are tested on their own.
 * FakeDesktop points the XDG variables, HOME and PATH into one temporary directory, so every
 * answer comes only from the files each test writes. ProgramFilesFolder is tested against the real
 * environment.
 */
#include "desktop/file_association.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

#include "desktop/xdg_mime.h"

namespace qv {
namespace {

// Every variable SetUp overwrites; TearDown restores each one from saved_ or unsets it.
const char* const kVariables[] = {"XDG_DATA_HOME",   "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                  "XDG_CONFIG_DIRS", "PATH",          "HOME"};

// A desktop made of temporary directories: data/ (mime database, applications),
// config/ (mimeapps.list) and bin/ (the only PATH entry). The environment is restored after.
class FakeDesktop : public ::testing::Test {
 protected:
  // Only variables that were set are saved, so TearDown can tell which ones to unset.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* name : kVariables) {
      if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
    }
    qputenv("XDG_DATA_HOME", Path("data").toUtf8());
    qputenv("XDG_DATA_DIRS", Path("shared").toUtf8());
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", Path("etc").toUtf8());
    qputenv("HOME", Path("home").toUtf8());
    qputenv("PATH", Path("bin").toUtf8());

    // Lines are weight:type:pattern with an optional cs flag. The two m3u types share weight 50,
    // and *.TXT is case-sensitive at weight 60 while *.txt at 40 is not.
    Write("data/mime/globs2",
          "# generated\n"
          "50:audio/x-mpegurl:*.m3u\n"
          "50:application/vnd.apple.mpegurl:*.m3u\n"
          "60:text/x-readme:*.TXT:cs\n"
          "40:text/plain:*.txt\n");
    // The German comment comes first, yet Expected() takes the comment without xml:lang.
    Write("data/mime/audio/x-mpegurl.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" "
          "type=\"audio/x-mpegurl\">\n"
          "  <comment xml:lang=\"de\">Medienwiedergabeliste</comment>\n"
          "  <comment>Media playlist</comment>\n"
          "</mime-type>\n");
    // The action group before [Desktop Entry] has its own Exec and Name; Expected() takes the
    // entry's Exec and its plain Name, not Name[de].
    Write("data/applications/fakeplayer.desktop",
          "[Desktop Action Enqueue]\nName=Enqueue\nExec=other\n"
          "[Desktop Entry]\nType=Application\nName[de]=Spieler\nName=Fake Player\n"
          "Exec=fakeplayer --play %U\n");
    // The only program on PATH, so Executable resolves to bin/fakeplayer.
    WriteProgram("bin/fakeplayer", "#!/bin/sh\nexit 0\n");
  }

  void TearDown() override {
    for (const char* name : kVariables) {
      const auto it = saved_.find(name);
      if (it != saved_.end()) {
        qputenv(name, it->second);
      } else {
        qunsetenv(name);
      }
    }
  }

  QString Path(const QString& relative) const { return root_.filePath(relative); }

  void Write(const QString& relative, const QByteArray& content) {
    const QString path = Path(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
  }

  // Sets owner read, write and execute so the script can be found on PATH and run.
  void WriteProgram(const QString& relative, const QByteArray& script) {
    Write(relative, script);
    QFile::setPermissions(Path(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The [Added Associations] line names a desktop file that does not exist; the expected results
  // show it has no effect.
  void SetDefault(const QByteArray& line) {
    Write("config/mimeapps.list",
          "[Added Associations]\naudio/x-mpegurl=elsewhere.desktop\n"
          "[Default Applications]\n" +
              line + "\n");
  }

  // Command keeps Exec with its %U field code unexpanded, while Executable is the absolute path
  // found on PATH.
  TFileAssociation Expected() const {
    return {QStringLiteral("fakeplayer --play %U"), Path("bin/fakeplayer"),
            QStringLiteral("Media playlist"), QStringLiteral("Fake Player")};
  }

  QTemporaryDir root_;
  std::map<std::string, QByteArray> saved_;
};

// Entries are tried in order, so the missing one is skipped; the extension matches with or without
// its dot and in any case.
TEST_F(FakeDesktop, DefaultApplicationFromMimeappsList) {
  SetDefault("audio/x-mpegurl=missing.desktop;fakeplayer.desktop;");
  EXPECT_EQ(FileAssociation(QStringLiteral(".m3u")), Expected());
  EXPECT_EQ(FileAssociation(QStringLiteral("m3u")), Expected());
  EXPECT_EQ(FileAssociation(QStringLiteral(".M3U")), Expected());
}

// The list under data/applications decides until the one in config names a default; then the
// config list wins.
TEST_F(FakeDesktop, ListsOfHigherPrecedenceWin) {
  Write("data/applications/mimeapps.list",
        "[Default Applications]\naudio/x-mpegurl=second.desktop\n");
  Write("data/applications/second.desktop", "[Desktop Entry]\nName=Second\nExec=second\n");
  EXPECT_EQ(FileAssociation(QStringLiteral(".m3u")).ApplicationName, QStringLiteral("Second"));
  SetDefault("audio/x-mpegurl=fakeplayer.desktop");
  EXPECT_EQ(FileAssociation(QStringLiteral(".m3u")).ApplicationName, QStringLiteral("Fake Player"));
}

TEST_F(FakeDesktop, MimeinfoCacheWhenNoListNamesADefault) {
  Write("shared/applications/mimeinfo.cache",
        "[MIME Cache]\napplication/vnd.apple.mpegurl=fakeplayer.desktop;\n");
  const TFileAssociation a = FileAssociation(QStringLiteral(".m3u"));
  EXPECT_EQ(a.ApplicationName, QStringLiteral("Fake Player"));
  // The second MIME type of the extension had the application; it has no comment here.
  EXPECT_EQ(a.DocumentName, QString());
}

// The fake xdg-mime writes its arguments, each followed by |, to bin/args and answers
// viaxdg.desktop, which takes precedence over the mimeapps.list default. The quoted Exec path with
// a space gives an unquoted Executable, while Command stays verbatim.
TEST_F(FakeDesktop, XdgMimeIsAskedWithAnArgumentList) {
  SetDefault("audio/x-mpegurl=fakeplayer.desktop");
  Write("data/applications/viaxdg.desktop",
        "[Desktop Entry]\nName=Via Xdg\nExec=\"" + Path("bin/my player").toUtf8() + "\" %f\n");
  WriteProgram("bin/my player", "#!/bin/sh\nexit 0\n");
  WriteProgram("bin/xdg-mime",
               "#!/bin/sh\nprintf '%s|' \"$@\" > \"${0%/*}/args\"\n"
               "echo viaxdg.desktop\n");

  const TFileAssociation a = FileAssociation(QStringLiteral(".m3u"));
  EXPECT_EQ(a.ApplicationName, QStringLiteral("Via Xdg"));
  EXPECT_EQ(a.Executable, Path("bin/my player"));
  EXPECT_EQ(a.Command, "\"" + Path("bin/my player") + "\" %f");
  QFile args(Path("bin/args"));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(args.readAll(), QByteArray("query|default|audio/x-mpegurl|"));
}

// A nonzero exit discards xdg-mime's printed answer.
TEST_F(FakeDesktop, FailingXdgMimeFallsBackToTheLists) {
  SetDefault("audio/x-mpegurl=fakeplayer.desktop");
  WriteProgram("bin/xdg-mime", "#!/bin/sh\necho 'broken.desktop'\nexit 3\n");
  EXPECT_EQ(FileAssociation(QStringLiteral(".m3u")), Expected());
}

// An empty extension and a lone dot give the empty association just like an unknown one.
TEST_F(FakeDesktop, UnknownExtensionAnswersNothing) {
  SetDefault("audio/x-mpegurl=fakeplayer.desktop");
  EXPECT_EQ(FileAssociation(QStringLiteral(".xyz")), TFileAssociation{});
  EXPECT_EQ(FileAssociation(QString()), TFileAssociation{});
  EXPECT_EQ(FileAssociation(QStringLiteral(".")), TFileAssociation{});
}

// No list names an application, yet the MIME comment is still reported.
TEST_F(FakeDesktop, TypeWithoutApplicationAnswersOnlyTheDocumentName) {
  const TFileAssociation a = FileAssociation(QStringLiteral(".m3u"));
  EXPECT_EQ(a.DocumentName, QStringLiteral("Media playlist"));
  EXPECT_TRUE(a.Command.isEmpty());
  EXPECT_TRUE(a.Executable.isEmpty());
  EXPECT_TRUE(a.ApplicationName.isEmpty());
}

// From data/applications, ../../evil.desktop leads to the file written at the temp root; names
// with path parts, absolute paths and names without .desktop are skipped.
TEST_F(FakeDesktop, UnsafeOrMissingEntriesAreSkipped) {
  Write("evil.desktop", "[Desktop Entry]\nName=Evil\nExec=evil\n");
  SetDefault("audio/x-mpegurl=../../evil.desktop;/etc/evil.desktop;nosuffix;fakeplayer.desktop");
  EXPECT_EQ(FileAssociation(QStringLiteral(".m3u")), Expected());
}

// Command is kept even though gone-player is not on PATH.
TEST_F(FakeDesktop, ProgramNotFoundLeavesTheExecutableEmpty) {
  Write("data/applications/gone.desktop", "[Desktop Entry]\nName=Gone\nExec=gone-player %u\n");
  SetDefault("audio/x-mpegurl=gone.desktop");
  const TFileAssociation a = FileAssociation(QStringLiteral(".m3u"));
  EXPECT_EQ(a.Command, QStringLiteral("gone-player %u"));
  EXPECT_TRUE(a.Executable.isEmpty());
  EXPECT_EQ(a.ApplicationName, QStringLiteral("Gone"));
}

// Only the 261-character name is dropped; the program from the same entry is still resolved.
TEST_F(FakeDesktop, OverlongAnswersCountAsNone) {
  const QByteArray longName(261, 'n');
  Write("data/applications/long.desktop",
        "[Desktop Entry]\nName=" + longName + "\nExec=fakeplayer\n");
  SetDefault("audio/x-mpegurl=long.desktop");
  const TFileAssociation a = FileAssociation(QStringLiteral(".m3u"));
  EXPECT_TRUE(a.ApplicationName.isEmpty());
  EXPECT_EQ(a.Executable, Path("bin/fakeplayer"));
}

// txt misses the case-sensitive *.TXT, TXT matches both with the higher weight first, and m3u
// keeps file order for equal weights.
TEST_F(FakeDesktop, GlobsHonourWeightAndCase) {
  EXPECT_EQ(MimeTypesOfExtension(QStringLiteral("txt")), QStringList{"text/plain"});
  EXPECT_EQ(MimeTypesOfExtension(QStringLiteral("TXT")),
            (QStringList{"text/x-readme", "text/plain"}));
  EXPECT_EQ(MimeTypesOfExtension(QStringLiteral("m3u")),
            (QStringList{"audio/x-mpegurl", "application/vnd.apple.mpegurl"}));
}

TEST_F(FakeDesktop, DamagedFilesAnswerNothing) {
  // A line without fields, one with empty fields and one with a non-numeric weight are all
  // rejected.
  Write("data/mime/globs2", "50\n:::\nx:audio/x-mpegurl:*.m3u\n");
  EXPECT_TRUE(MimeTypesOfExtension(QStringLiteral("m3u")).isEmpty());
  Write("data/mime/audio/x-mpegurl.xml", "<mime-type><comment>Media play");
  EXPECT_TRUE(MimeComment(QStringLiteral("audio/x-mpegurl")).isEmpty());
  // A type naming a parent folder gives no comment.
  EXPECT_TRUE(MimeComment(QStringLiteral("../x-mpegurl")).isEmpty());
}

// No fixture, so the real PATH is used; the folder must be absolute and hold an executable sh.
TEST(ProgramFilesFolder, IsAnExistingFolderOfPrograms) {
  const QFileInfo folder(ProgramFilesFolder());
  EXPECT_TRUE(folder.isAbsolute());
  EXPECT_TRUE(folder.isDir());
  EXPECT_TRUE(QFileInfo(folder.filePath() + QStringLiteral("/sh")).isExecutable());
}

}  // namespace
}  // namespace qv
