/*
 * Finds the program's own folder, and finds and creates the settings folder. The program folder
 * comes from the application object when one exists, otherwise from the /proc/self/exe link. The
 * settings folder is the explicit folder first, then a portable conf folder, then the XDG
 * configuration home.
 */
#include "desktop/program_folder.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace qv {

QString ProgramFolder() {
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  // The link is resolved, so the result is the folder of the real file rather than that of a
  // symbolic link to it.
  return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString ConfigFolder(const QString& explicitFolder) {
  if (!explicitFolder.isEmpty()) return QDir(explicitFolder).absolutePath();
  const QString portable = QDir(ProgramFolder()).filePath(QStringLiteral("conf"));
  if (QFileInfo(portable).isDir()) return portable;
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Relative values are ignored, as the base directory rules require.
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    base = QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
  }
  return QDir(base).filePath(QStringLiteral("qv7300cl"));
}

std::optional<QString> MakeConfigFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return std::nullopt;
  const QString parent = QFileInfo(folder).absolutePath();
  if (!QDir().mkpath(parent)) return QStringLiteral("cannot create %1").arg(parent);
  // Only the last folder gets mode 0700, narrowed further by the umask. EEXIST accepts a folder
  // made meanwhile by another process; the isDir check below rejects a file of that name.
  if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
    return QStringLiteral("cannot create %1: %2")
        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (!QFileInfo(folder).isDir()) return QStringLiteral("%1 is not a folder").arg(folder);
  return std::nullopt;
}

}  // namespace qv
