// Starting a media player on the play list: the desktop's default application for ".m3u" files
// (through xdg-open), or a chosen player program with the play list path as its only argument.
// Programs are started directly with an argument list, never through a shell.
#pragma once

#include <QObject>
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

// How a watched program ended; called on the thread of the owner given to the starter.
using TLaunchDone = std::function<void(TLaunchResult)>;
// Starts `program` with `args` as a child process and calls `done` once it has ended: Ok for
// exit status 0; otherwise Code is the exit status, or the QProcess::ProcessError of a start
// that failed or a crash. For programs that end once they have handed their work on, such as
// xdg-open (exit status 3: no application for the type or no tool to find one, 4: the
// application failed). The process belongs to `owner`, on the owner's thread: when the owner is
// destroyed first, the program is killed and `done` is not called.
using TWatchedStarter = std::function<void(const QString& program, const QStringList& args,
                                           QObject* owner, TLaunchDone done)>;

void StartWatched(const QString& program, const QStringList& args, QObject* owner,
                  TLaunchDone done);

// The program and arguments that open `playlistPath`: xdg-open for the default player, else
// `playerPath` with the path as its only argument.
struct TPlayerCommand {
  QString Program;
  QStringList Arguments;
};
TPlayerCommand PlayerCommand(bool useDefaultPlayer, const QString& playerPath,
                             const QString& playlistPath);

}  // namespace qv
