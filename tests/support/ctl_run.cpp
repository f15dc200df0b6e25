/*
 * Starts the tool named by QV_CTL with the given arguments and environment, waits for it, and
 * returns its exit code, both output streams and each stdout line that parses as a JSON object,
 * which Named then filters by its "event" value.
 */
#include "tests/support/ctl_run.h"

#include <QJsonDocument>
#include <QProcess>

namespace qvtest {

std::vector<QJsonObject> CtlRun::Named(const QString& name) const {
  std::vector<QJsonObject> found;
  for (const QJsonObject& e : Events)
    if (e.value(QStringLiteral("event")).toString() == name) found.push_back(e);
  return found;
}

CtlRun RunCtl(const QStringList& args, const QProcessEnvironment& env, int timeoutMs) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(qEnvironmentVariable("QV_CTL"), args);
  CtlRun run;
  // A child that runs past the limit is killed and reaped, and the result keeps ExitCode -1 with
  // empty outputs and no events.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return run;
  }
  run.ExitCode = p.exitCode();
  run.Out = p.readAllStandardOutput();
  run.Err = p.readAllStandardError();
  for (const QByteArray& line : run.Out.split('\n')) {
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (doc.isObject()) run.Events.push_back(doc.object());
  }
  return run;
}

}  // namespace qvtest
