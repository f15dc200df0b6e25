/*
 * Builds the freedesktop.org base directory lists from the environment and reads one group of a
 * key file. BaseDirs puts the home directory first and then the colon-separated list. Each is
 * taken from its variable when usable, otherwise from the defaults. ReadKeyFileGroup scans the
 * file line by line and keeps the first value of each key in the wanted group.
 */
#include "desktop/xdg_paths.h"

#include <QDir>
#include <QFile>

namespace qv {
namespace {

// Larger files are refused rather than truncated, so a partial group is never returned.
constexpr qint64 kMaxKeyFileBytes = 1 << 20;

QStringList BaseDirs(const char* homeVariable, const QString& homeDefault, const char* listVariable,
                     const QStringList& listDefault) {
  QStringList dirs;
  const QString home = qEnvironmentVariable(homeVariable);
  // An unset or relative home variable takes the default. The default is empty when HOME is not
  // absolute, and then the list starts with a system directory.
  if (QDir::isAbsolutePath(home)) {
    dirs << home;
  } else if (!homeDefault.isEmpty()) {
    dirs << homeDefault;
  }
  QStringList list = qEnvironmentVariable(listVariable).split(u':', Qt::SkipEmptyParts);
  // Only an unset or all-empty variable takes the defaults; a list of only relative entries yields
  // no system directories at all.
  if (list.isEmpty()) list = listDefault;
  for (const QString& dir : list) {
    if (QDir::isAbsolutePath(dir)) dirs << dir;
  }
  return dirs;
}

QString UnderHome(const QString& relative) {
  const QString home = qEnvironmentVariable("HOME");
  return QDir::isAbsolutePath(home) ? home + u'/' + relative : QString();
}

}  // namespace

QStringList XdgDataDirs() {
  return BaseDirs("XDG_DATA_HOME", UnderHome(QStringLiteral(".local/share")), "XDG_DATA_DIRS",
                  {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

QStringList XdgConfigDirs() {
  return BaseDirs("XDG_CONFIG_HOME", UnderHome(QStringLiteral(".config")), "XDG_CONFIG_DIRS",
                  {QStringLiteral("/etc/xdg")});
}

std::optional<QHash<QString, QString>> ReadKeyFileGroup(const QString& path, const QString& group) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeyFileBytes) return std::nullopt;
  const QByteArray bytes = file.read(kMaxKeyFileBytes);

  QHash<QString, QString> values;
  bool inGroup = false;
  for (const QByteArray& rawLine : bytes.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // Every header line decides membership anew, so a group written twice is read in both places
      // and the first occurrence of a key wins across them.
      inGroup = line == u'[' + group + u']';
      continue;
    }
    if (!inGroup) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    if (!values.contains(key)) values.insert(key, line.mid(eq + 1).trimmed());
  }
  return values;
}

}  // namespace qv
