// Starting a media player on the play list: the desktop's default application for ".m3u" files
// (through xdg-open), or a chosen player program with the play list path as its only argument.
// Programs are started directly with an argument list, never through a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "desktop/file_association.h"

namespace qv {

struct TLaunchResult {
  bool Ok = false;
  int Code = 0;  // QProcess::ProcessError of a failed start
};

// Starts `program` with `args`, detached. Any thread.
using TProcessStarter =
    std::function<TLaunchResult(const QString& program, const QStringList& args)>;
// The association query; may block for a few seconds, so it runs off the owner thread.
using TAssociationQuery = std::function<TFileAssociation(const QString& extension)>;

TLaunchResult StartDetached(const QString& program, const QStringList& args);

// The program and arguments that open `playlistPath`: xdg-open for the default player, else
// `playerPath` with the path as its only argument.
struct TPlayerCommand {
  QString Program;
  QStringList Arguments;
};
TPlayerCommand PlayerCommand(bool useDefaultPlayer, const QString& playerPath,
                             const QString& playlistPath);

}  // namespace qv
