/*
 * Answers the open query for an extension. It finds the MIME types from the glob files, takes the
 * first type whose default desktop ID resolves to a file, and fills the answer from that entry's
 * Exec and Name keys. Any text longer than 260 characters becomes empty. An unknown extension
 * returns every field empty.
 */
#include "desktop/file_association.h"

#include "desktop/xdg_mime.h"
#include "desktop/xdg_paths.h"

namespace qv {
namespace {

constexpr qsizetype kMaxAnswerChars = 260;

QString Bounded(const QString& text) { return text.size() <= kMaxAnswerChars ? text : QString(); }

}  // namespace

TFileAssociation FileAssociation(const QString& extension) {
  TFileAssociation result;
  const QString ext = extension.startsWith(u'.') ? extension.mid(1) : extension;
  const QStringList types = MimeTypesOfExtension(ext);
  if (types.isEmpty()) return result;

  // Without any default application, the highest-weighted type still supplies the document name.
  QString chosen = types.first();
  std::optional<QString> desktopFile;
  for (const QString& type : types) {
    if (const auto id = DefaultDesktopId(type)) {
      desktopFile = FindDesktopFile(*id);
      if (desktopFile) {
        chosen = type;
        break;
      }
    }
  }
  result.DocumentName = Bounded(MimeComment(chosen));
  if (!desktopFile) return result;

  const auto entry = ReadKeyFileGroup(*desktopFile, QStringLiteral("Desktop Entry"));
  if (!entry) return result;
  const QString exec = entry->value(QStringLiteral("Exec"));
  result.Command = Bounded(exec);
  // Stays empty when the first Exec word is no executable file.
  result.Executable = Bounded(ExecutableOfExec(exec));
  result.ApplicationName = Bounded(entry->value(QStringLiteral("Name")));
  return result;
}

QString ProgramFilesFolder() { return QStringLiteral("/usr/bin"); }

}  // namespace qv
