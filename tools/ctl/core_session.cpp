/*
 * Turns the device core's busy and refused signals into reports and exit statuses, and sorts
 * connection statuses into unreachable or not.
 */
#include "tools/ctl/core_session.h"

#include "link/login_sequence.h"
#include "tools/ctl/command.h"

namespace qvctl {

using namespace qv;

void ReportBusyAndRefused(TDeviceCore& core, int& exit, ReportFn report,
                          std::function<void()> finish) {
  // `exit` is captured by reference, so the int must outlive the core's connections. Scan passes a
  // member of the object that also owns the core.
  QObject::connect(&core, &TDeviceCore::BusyShown, &core,
                   [&exit, report, finish](const QString&, const QString& text, int) {
                     exit = kExitBusy;
                     report(JsonLine().Add("event", "busy").Add("text", text), text);
                     finish();
                   });
  // Unlike busy, a refusal only sets the status and reports; it does not call finish itself.
  QObject::connect(&core, &TDeviceCore::LoginRefused, &core, [&exit, report](int reason) {
    exit = kExitRefused;
    report(
        JsonLine().Add("event", "refused").Add("reason", reason).Add("text", RefusalText(reason)),
        QStringLiteral("refused: %1").arg(QString::fromLatin1(RefusalText(reason))));
  });
}

bool ReportUnreachable(const TDeviceCore& core, TConnStatus status, const ReportFn& report) {
  if (status != stConnectTimeout && status != stConnectionRefused && status != stUnableToConnect &&
      status != stInvalidConnectionParams)
    return false;
  // While the core is still choosing a device, a failed connect is neither reported nor counted as
  // unreachable.
  if (core.Choosing()) return false;
  report(JsonLine().Add("event", "unreachable").Add("text", ConnStatusText(status)),
         QStringLiteral("unreachable: %1").arg(QString::fromLatin1(ConnStatusText(status))));
  return true;
}

}  // namespace qvctl
