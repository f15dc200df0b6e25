/*
 * Derives the default history file's path: a qv7300cl folder in the user's data folder, holding
 * history.sqlite for the usual configuration folder, or a name hashed from the path of any other
 * folder.
 */
#include "history/history_path.h"

#include <QCryptographicHash>
#include <QDir>

#include "desktop/program_folder.h"

namespace qv {

QString HistoryFilePath(const QString& configFolder, const QString& usualConfigFolder,
                        const QString& xdgDataHome, const QString& homeFolder) {
  const QString data = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
                           ? xdgDataHome
                           : QDir(homeFolder).filePath(QStringLiteral(".local/share"));
  const QDir folder(QDir(data).filePath(QStringLiteral("qv7300cl")));
  // Both folders are compared as cleaned absolute paths, so spellings that differ only by ".",
  // ".." or a trailing separator give the same file.
  const QString config = QDir::cleanPath(QDir(configFolder).absolutePath());
  if (config == QDir::cleanPath(QDir(usualConfigFolder).absolutePath())) {
    return folder.filePath(QStringLiteral("history.sqlite"));
  }
  const QByteArray hash = QCryptographicHash::hash(config.toUtf8(), QCryptographicHash::Sha256);
  return folder.filePath(
      QStringLiteral("history-%1.sqlite").arg(QString::fromLatin1(hash.toHex().left(12))));
}

QString DefaultHistoryFilePath(const QString& configFolder) {
  return HistoryFilePath(configFolder, ConfigFolder(), qEnvironmentVariable("XDG_DATA_HOME"),
                         QDir::homePath());
}

}  // namespace qv
