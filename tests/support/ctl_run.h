// Runs qv7300ctl (from QV_CTL) as a child process, as a user would, and parses its JSON lines.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <vector>

namespace qvtest {

struct CtlRun {
  int ExitCode = -1;  // -1 when the tool did not end in time
  QByteArray Out;
  QByteArray Err;
  std::vector<QJsonObject> Events;  // every stdout line that is a JSON object

  // The events whose "event" is `name`, in output order.
  std::vector<QJsonObject> Named(const QString& name) const;
};

CtlRun RunCtl(const QStringList& args,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
              int timeoutMs = 60000);

}  // namespace qvtest
