#include "tools/ctl/core_session.h"

#include <QCoreApplication>
#include <QTimer>

#include "link/login_sequence.h"
#include "link/pa_qv7300.h"
#include "tools/ctl/command.h"

namespace qvctl {

using namespace qv;

void PrepareSession(TDev& dev, TDeviceCore& core, const TGroupDevice* group,
                    SessionConnections& conns) {
  dev.SetConfig(group);
  dev.SetProtocol(std::make_unique<TPAQV7300>());
  dev.SetSubPos(0);
  dev.SetSilent(false);
  core.ConnectionHooks.Make = [&conns] {
    conns.push_back(std::make_unique<TConnTCPfun>(true));
    return conns.back().get();
  };
  core.ConnectionHooks.Release = [](TConn*) {};
}

void ReportBusyAndRefused(TDeviceCore& core, int& exit, ReportFn report,
                          std::function<void()> finish) {
  TDeviceCoreEvents& ev = core.Events();
  ev.Busy = [&exit, report, finish](const QString&, const QString& text, int) {
    exit = kExitBusy;
    report(JsonLine().Add("event", "busy").Add("text", text), text);
    finish();
  };
  ev.Refused = [&exit, report](int reason) {
    exit = kExitRefused;
    report(
        JsonLine().Add("event", "refused").Add("reason", reason).Add("text", RefusalText(reason)),
        QStringLiteral("refused: %1").arg(QString::fromLatin1(RefusalText(reason))));
  };
}

bool ReportUnreachable(const TDeviceCore& core, TConnStatus status, const ReportFn& report) {
  if (status != stConnectTimeout && status != stConnectionRefused && status != stUnableToConnect &&
      status != stInvalidConnectionParams)
    return false;
  if (core.Choosing()) return false;
  report(JsonLine().Add("event", "unreachable").Add("text", ConnStatusText(status)),
         QStringLiteral("unreachable: %1").arg(QString::fromLatin1(ConnStatusText(status))));
  return true;
}

void EndSession(TDev& dev) {
  if (dev.IsConnected()) {
    dev.Disconnect();
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(0); });
  } else {
    QCoreApplication::exit(0);
  }
}

}  // namespace qvctl
