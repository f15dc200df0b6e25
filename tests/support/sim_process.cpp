#include "sim_process.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "wait.h"

namespace qvtest {

SimProcess::~SimProcess() { Stop(); }

bool SimProcess::Start(const QStringList& args, int timeoutMs) {
  const QString exe = qEnvironmentVariable("QV_SIM");
  if (exe.isEmpty()) {
    error_ = QStringLiteral("QV_SIM is not set");
    return false;
  }
  proc_ = std::make_unique<QProcess>();
  proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList all = args;
  if (!all.contains(QStringLiteral("--port")) && !all.contains(QStringLiteral("--fleet")))
    all << QStringLiteral("--port") << QStringLiteral("0");
  proc_->start(exe, all);
  if (!proc_->waitForStarted(timeoutMs)) {
    error_ = QStringLiteral("simulator did not start: ") + proc_->errorString();
    return false;
  }
  bool ready = false;
  QByteArray pending;
  const bool ok = WaitUntil(
      [&] {
        if (proc_->state() == QProcess::NotRunning) return true;
        pending += proc_->readAllStandardOutput();
        int nl;
        while (!ready && (nl = pending.indexOf('\n')) >= 0) {
          const QByteArray line = pending.left(nl);
          pending.remove(0, nl + 1);
          const QJsonObject o = QJsonDocument::fromJson(line).object();
          const QString ev = o.value(QStringLiteral("event")).toString();
          if (ev == QStringLiteral("listening")) {
            SimDevice d;
            d.serial = o.value(QStringLiteral("serial")).toString();
            d.dataPort = quint16(o.value(QStringLiteral("dataPort")).toInt());
            d.statusPort = quint16(o.value(QStringLiteral("statusPort")).toInt());
            d.audioPort = quint16(o.value(QStringLiteral("audioPort")).toInt());
            devices_.push_back(d);
          } else if (ev == QStringLiteral("ready")) {
            ready = true;
          }
        }
        return ready;
      },
      timeoutMs);
  rest_ = pending;
  if (!ok || !ready) {
    error_ = QStringLiteral("simulator did not report ready");
    return false;
  }
  return true;
}

QByteArray SimProcess::output() {
  if (proc_) rest_ += proc_->readAllStandardOutput();
  return rest_;
}

void SimProcess::Stop() {
  if (!proc_) return;
  if (proc_->state() != QProcess::NotRunning) {
    proc_->terminate();
    if (!proc_->waitForFinished(3000)) {
      proc_->kill();
      proc_->waitForFinished(3000);
    }
  }
  proc_.reset();
}

}  // namespace qvtest
