/*
 * Tests how the history file path is chosen. The usual config folder, with or without a trailing
 * slash, maps to history.sqlite in a qv7300cl folder under the data home. Any other config folder
 * gets a name carrying the first 12 hex digits of its path's SHA-256. An empty or relative data
 * home falls back to .local/share under the home folder.
 */
#include "history/history_path.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

struct PathCase {
  const char* Name;
  QString Config;
  QString DataHome;
  QString Expected;
};

// The expected names hash the folder exactly as given, in UTF-8, and keep the first 12 hex
// characters of the digest.
QString Hashed(const QString& folder) {
  return QString::fromLatin1(
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

TEST(HistoryPathTest, OneFilePerConfigurationFolderUnderTheUsersData) {
  const QString usual = QStringLiteral("/home/ann/.config/qv7300cl");
  const PathCase cases[] = {
      {"usual folder", usual, QStringLiteral("/data"),
       QStringLiteral("/data/qv7300cl/history.sqlite")},
      {"usual folder spelt with a trailing slash", usual + QStringLiteral("/"),
       QStringLiteral("/data"), QStringLiteral("/data/qv7300cl/history.sqlite")},
      {"no XDG_DATA_HOME", usual, QString(),
       QStringLiteral("/home/ann/.local/share/qv7300cl/history.sqlite")},
      {"relative XDG_DATA_HOME is ignored", usual, QStringLiteral("data"),
       QStringLiteral("/home/ann/.local/share/qv7300cl/history.sqlite")},
      {"another folder (--conf)", QStringLiteral("/srv/watch/conf"), QStringLiteral("/data"),
       QStringLiteral("/data/qv7300cl/history-%1.sqlite")
           .arg(Hashed(QStringLiteral("/srv/watch/conf")))},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The arguments are the config folder, the usual folder, the data home and the home folder.
    EXPECT_EQ(qv::HistoryFilePath(c.Config, usual, c.DataHome, QStringLiteral("/home/ann")),
              c.Expected);
  }
  // Two different non-usual folders with no data home must still get different files.
  EXPECT_NE(qv::HistoryFilePath(QStringLiteral("/a"), usual, {}, QStringLiteral("/h")),
            qv::HistoryFilePath(QStringLiteral("/b"), usual, {}, QStringLiteral("/h")));
}

}  // namespace
