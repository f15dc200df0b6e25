// MIME types and default applications as the freedesktop.org desktop records them:
// shared-mime-info globs and comments, mimeapps.list defaults and desktop entries.
// Reads the XDG base directories of the environment on every call; no caching.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// MIME types whose glob is "*.<extension>" (case-insensitive unless the glob says otherwise),
// highest weight first; among equal weights, directories of higher precedence first.
// `extension` has no leading dot.
QStringList MimeTypesOfExtension(const QString& extension);

// The untranslated comment of a MIME type ("Media playlist"); empty when unknown.
QString MimeComment(const QString& mimeType);

// Desktop id of the default application for `mimeType`: the answer of `xdg-mime query default`
// when that program is on PATH and answers, otherwise the first installed entry of the
// [Default Applications] of the mimeapps.list files, then of the applications' mimeinfo.cache.
std::optional<QString> DefaultDesktopId(const QString& mimeType);

// Same, without asking xdg-mime: only the files are read.
std::optional<QString> DefaultDesktopIdFromLists(const QString& mimeType);

// Path of the desktop entry file of a desktop id ("vlc.desktop"); nullopt when the id is not a
// plain file name ending in ".desktop" or no data directory holds it.
std::optional<QString> FindDesktopFile(const QString& desktopId);

// The program of an Exec line: its first word, unquoted, resolved through PATH unless absolute.
// Empty when no executable file is found.
QString ExecutableOfExec(const QString& exec);

}  // namespace qv
