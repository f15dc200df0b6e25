/*
 * Starts player programs with all three standard streams on the null device, either detached with
 * an immediate result or as an owned child whose end is reported through a callback. In
 * StartWatched three connections decide the report: finished covers exits and crashes,
 * errorOccurred only a failed start, and the owner's destruction kills the child with no report.
 */
#include "audio/player_launch.h"

#include <QProcess>

namespace qv {

TLaunchResult StartDetached(const QString& program, const QStringList& args) {
  // An empty program is refused with the FailedToStart code before any process is set up.
  if (program.isEmpty()) return {false, int(QProcess::FailedToStart)};
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // Once started, the detached child is not followed, so Code 0 says nothing about how it ends.
  if (process.startDetached()) return {true, 0};
  return {false, int(process.error())};
}

void StartWatched(const QString& program, const QStringList& args, QObject* owner,
                  TLaunchDone done) {
  auto* process = new QProcess(owner);
  process->setProgram(program);
  process->setArguments(args);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, owner,
                   [process, done](int exitCode, QProcess::ExitStatus status) {
                     // The process is freed later from the event loop, not here, because it is
                     // still emitting this signal.
                     process->deleteLater();
                     if (status == QProcess::CrashExit)
                       done({false, int(QProcess::Crashed)});
                     else
                       done({exitCode == 0, exitCode});
                   });
  // A crash is reported by finished(); only a failed start comes without it.
  QObject::connect(process, &QProcess::errorOccurred, owner, [process, done](auto error) {
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    done({false, int(error)});
  });
  // An owner that is going emits destroyed() before it drops its connections: without this
  // disconnect the kill below would report to it.
  QObject::connect(owner, &QObject::destroyed, process, [process] {
    process->disconnect();
    process->kill();
    // The owner's destruction can block up to one second while the killed child is reaped.
    process->waitForFinished(1000);
  });
  process->start();
}

TPlayerCommand PlayerCommand(bool useDefaultPlayer, const QString& playerPath,
                             const QString& playlistPath) {
  if (useDefaultPlayer) return {QStringLiteral("xdg-open"), {playlistPath}};
  return {playerPath, {playlistPath}};
}

}  // namespace qv
