// The desktop's default application for a file type, and where programs are installed.
#pragma once

#include <QString>

namespace qv {

// Answer of the association query for the verb "open". A question that cannot be answered
// leaves its text empty; each text is at most 260 characters (a longer answer counts as none).
struct TFileAssociation {
  QString Command;          // the Exec line of the default application, field codes kept
  QString Executable;       // absolute path of the program that command starts
  QString DocumentName;     // comment of the file type's MIME type, e.g. "Media playlist"
  QString ApplicationName;  // Name of the application's desktop entry

  bool operator==(const TFileAssociation&) const = default;
};

// `extension` with or without its leading dot (".m3u" or "m3u"). The MIME type comes from the
// shared-mime-info globs; among several MIME types of the extension the first one with an
// installed default application is used. Runs `xdg-mime` (argument list, no shell) when it is
// on PATH and falls back to reading mimeapps.list. Blocks for at most a few seconds.
TFileAssociation FileAssociation(const QString& extension);

// The folder where programs are installed: /usr/bin. The starting folder of the player choice.
QString ProgramFilesFolder();

}  // namespace qv
