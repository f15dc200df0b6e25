/*
 * Reads the shared-mime-info and desktop-entry files of the XDG folders to find an extension's
 * MIME types, a type's comment, the desktop entry that opens a type, and the program an entry
 * starts. Glob matches are ranked by weight. The default entry comes from xdg-mime when it runs,
 * otherwise from mimeapps.list files, then from mimeinfo.cache. A desktop ID counts only when
 * FindDesktopFile locates its file, and files and process output are read with size caps.
 */
#include "desktop/xdg_mime.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

#include "desktop/xdg_paths.h"

namespace qv {
namespace {

// 4 MiB is the most read from a globs2 or type XML file; a larger file is skipped whole.
constexpr qint64 kMaxMimeFileBytes = 4 << 20;
constexpr int kProcessTimeoutMs = 5000;
constexpr qint64 kMaxProcessOutput = 4096;

struct TGlobMatch {
  int Weight;
  QString MimeType;
};

void CollectGlobs(const QString& path, const QString& extension, std::vector<TGlobMatch>& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMimeFileBytes) return;
  const QByteArray bytes = file.read(kMaxMimeFileBytes);
  for (const QByteArray& rawLine : bytes.split('\n')) {
    if (rawLine.isEmpty() || rawLine.startsWith('#')) continue;
    // Each line is weight:type:glob[:flags], e.g. "50:audio/x-mpegurl:*.m3u"; lines with fewer
    // fields, a non-numeric weight or an empty type are skipped.
    const QStringList fields = QString::fromUtf8(rawLine).trimmed().split(u':');
    if (fields.size() < 3) continue;
    bool ok = false;
    const int weight = fields[0].toInt(&ok);
    if (!ok || fields[1].isEmpty()) continue;
    // Only the "cs" flag makes a glob case-sensitive; otherwise "*.M3U" also matches the extension
    // m3u.
    const bool caseSensitive = fields.size() > 3 && fields[3].split(u',').contains(u"cs");
    const QString wanted = QStringLiteral("*.") + extension;
    // Only the literal glob "*.<extension>" matches; patterns such as "*.mp[34]" are not expanded.
    if (fields[2].compare(wanted, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
      out.push_back({weight, fields[1]});
    }
  }
}

QStringList SplitDesktopIds(const QString& value) { return value.split(u';', Qt::SkipEmptyParts); }

std::optional<QString> FirstInstalled(const QStringList& ids) {
  for (const QString& id : ids) {
    // The first ID whose desktop file exists wins, so an entry for an uninstalled application
    // falls through to the next.
    if (FindDesktopFile(id.trimmed())) return id.trimmed();
  }
  return std::nullopt;
}

std::optional<QString> AskXdgMime(const QString& mimeType) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (program.isEmpty()) return std::nullopt;
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  // A hung xdg-mime is killed and waited for, and the answer then comes from the lists.
  if (!process.waitForFinished(kProcessTimeoutMs)) {
    process.kill();
    process.waitForFinished(kProcessTimeoutMs);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  const QString id = QString::fromUtf8(process.readAllStandardOutput().left(kMaxProcessOutput))
                         .section(u'\n', 0, 0)
                         .trimmed();
  // Only the first output line is used, and only when its desktop file can be found.
  if (id.isEmpty() || !FindDesktopFile(id)) return std::nullopt;
  return id;
}

// Undoes the escapes of a desktop entry string value, then the quoting of the Exec key,
// for the first word only.
QString FirstExecWord(const QString& exec) {
  QString value;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    if (exec[i] == u'\\' && i + 1 < exec.size()) {
      const QChar next = exec[++i];
      if (next == u's') {
        value += u' ';
      } else if (next == u't') {
        value += u'\t';
      } else if (next == u'\\') {
        value += u'\\';
      } else {
        value += u'\\';
        value += next;
      }
    } else {
      value += exec[i];
    }
  }
  value = value.trimmed();
  QString word;
  // A quoted word ends at the next unescaped quote, and a backslash keeps the character after it.
  // For example, "/opt/my app/run" %U yields /opt/my app/run. An unterminated quote gives an empty
  // word.
  if (value.startsWith(u'"')) {
    for (qsizetype i = 1; i < value.size(); ++i) {
      if (value[i] == u'"') return word;
      if (value[i] == u'\\' && i + 1 < value.size()) ++i;
      word += value[i];
    }
    return {};
  }
  // Unquoted, the word runs up to the first white space, e.g. "vlc %U" yields vlc.
  for (const QChar c : value) {
    if (c.isSpace()) break;
    word += c;
  }
  return word;
}

}  // namespace

QStringList MimeTypesOfExtension(const QString& extension) {
  std::vector<TGlobMatch> matches;
  // A colon could not appear in a glob field of the colon-separated lines, so such an extension
  // matches nothing.
  if (extension.isEmpty() || extension.contains(u':')) return {};
  for (const QString& dir : XdgDataDirs()) {
    CollectGlobs(dir + QStringLiteral("/mime/globs2"), extension, matches);
  }
  // The stable sort keeps equal weights in the order of the data folders and of the lines within
  // each file.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const TGlobMatch& a, const TGlobMatch& b) { return a.Weight > b.Weight; });
  QStringList types;
  for (const TGlobMatch& m : matches) {
    // A duplicate keeps only its first, highest-weighted place.
    if (!types.contains(m.MimeType)) types << m.MimeType;
  }
  return types;
}

QString MimeComment(const QString& mimeType) {
  const QStringList parts = mimeType.split(u'/');
  // Accepts only type/subtype with no part starting with a dot, so the file path built below
  // cannot step into a parent folder.
  if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty() || parts[0].startsWith(u'.') ||
      parts[1].startsWith(u'.')) {
    return {};
  }
  for (const QString& dir : XdgDataDirs()) {
    QFile file(dir + QStringLiteral("/mime/") + mimeType + QStringLiteral(".xml"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMimeFileBytes) continue;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
      xml.readNext();
      // Only a comment without xml:lang is used; the first one in the first readable file wins.
      if (xml.isStartElement() && xml.name() == u"comment" &&
          !xml.attributes().hasAttribute(QStringLiteral("xml:lang"))) {
        const QString comment = xml.readElementText().trimmed();
        if (!xml.hasError()) return comment;
      }
    }
  }
  return {};
}

std::optional<QString> DefaultDesktopIdFromLists(const QString& mimeType) {
  QStringList lists;
  for (const QString& dir : XdgConfigDirs()) lists << dir + QStringLiteral("/mimeapps.list");
  for (const QString& dir : XdgDataDirs()) {
    lists << dir + QStringLiteral("/applications/mimeapps.list");
  }
  for (const QString& list : lists) {
    const auto group = ReadKeyFileGroup(list, QStringLiteral("Default Applications"));
    if (!group) continue;
    if (auto id = FirstInstalled(SplitDesktopIds(group->value(mimeType)))) return id;
  }
  // mimeinfo.cache is consulted only after no list named an installed default.
  for (const QString& dir : XdgDataDirs()) {
    const auto group = ReadKeyFileGroup(dir + QStringLiteral("/applications/mimeinfo.cache"),
                                        QStringLiteral("MIME Cache"));
    if (!group) continue;
    if (auto id = FirstInstalled(SplitDesktopIds(group->value(mimeType)))) return id;
  }
  return std::nullopt;
}

std::optional<QString> DefaultDesktopId(const QString& mimeType) {
  if (auto id = AskXdgMime(mimeType)) return id;
  return DefaultDesktopIdFromLists(mimeType);
}

std::optional<QString> FindDesktopFile(const QString& desktopId) {
  // Only a plain file name ending in .desktop is accepted, so an ID cannot name a path of its own.
  if (!desktopId.endsWith(QStringLiteral(".desktop")) || desktopId.contains(u'/') ||
      desktopId.startsWith(u'.')) {
    return std::nullopt;
  }
  QStringList candidates{desktopId};
  QString nested = desktopId;
  // Dashes become subfolders cumulatively from the left: "kde4-foo-bar.desktop" adds
  // "kde4/foo-bar.desktop" and "kde4/foo/bar.desktop".
  for (qsizetype dash = nested.indexOf(u'-'); dash > 0; dash = nested.indexOf(u'-', dash + 1)) {
    nested[dash] = u'/';
    candidates << nested;
  }
  for (const QString& dir : XdgDataDirs()) {
    for (const QString& candidate : candidates) {
      const QFileInfo info(dir + QStringLiteral("/applications/") + candidate);
      if (info.isFile()) return info.filePath();
    }
  }
  return std::nullopt;
}

QString ExecutableOfExec(const QString& exec) {
  const QString word = FirstExecWord(exec);
  if (word.isEmpty()) return {};
  // An absolute path counts only as an executable file; a relative path with a slash is refused,
  // and a bare name is looked up on PATH.
  if (word.startsWith(u'/')) {
    const QFileInfo info(word);
    return info.isFile() && info.isExecutable() ? info.filePath() : QString();
  }
  if (word.contains(u'/')) return {};
  return QStandardPaths::findExecutable(word);
}

}  // namespace qv
