#include "audio/player_launch.h"

#include <QProcess>

namespace qv {

TLaunchResult StartDetached(const QString& program, const QStringList& args) {
  if (program.isEmpty()) return {false, int(QProcess::FailedToStart)};
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (process.startDetached()) return {true, 0};
  return {false, int(process.error())};
}

TPlayerCommand PlayerCommand(bool useDefaultPlayer, const QString& playerPath,
                             const QString& playlistPath) {
  if (useDefaultPlayer) return {QStringLiteral("xdg-open"), {playlistPath}};
  return {playerPath, {playlistPath}};
}

}  // namespace qv
