// Pieces shared by the subcommands that drive a device window's core without a window (monitor,
// scan): the device object's set-up, the busy and refused reports, and the end of a session.
// Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "devicewin/device_core.h"
#include "link/conn_tcp.h"
#include "link/dev.h"
#include "tools/ctl/json_line.h"

namespace qvctl {

// Prints one event: the JSON line or the text, as the subcommand's output format says.
using ReportFn = std::function<void(const JsonLine& line, const QString& text)>;

// Connections the core makes for the device object; they must outlive it.
using SessionConnections = std::vector<std::unique_ptr<qv::TConnTCPfun>>;

// Gives `dev` the display group and the device codec, makes it listen, and lets `core` make its
// TCP connections into `conns`. The caller attaches `core` to `dev` afterwards.
void PrepareSession(qv::TDev& dev, qv::TDeviceCore& core, const qv::TGroupDevice* group,
                    SessionConnections& conns);

// Reports the busy site and a refused login, with the exit status each one sets in `exit`; a
// busy site also ends the session through `finish`.
void ReportBusyAndRefused(qv::TDeviceCore& core, int& exit, ReportFn report,
                          std::function<void()> finish);

// Reports `status` when it means that the chosen device cannot be reached (not the refusal of
// the request the device object makes before a member is chosen). True when reported.
bool ReportUnreachable(const qv::TDeviceCore& core, qv::TConnStatus status, const ReportFn& report);

// Takes the link down and quits the event loop when it is down, at the latest after 2 s.
void EndSession(qv::TDev& dev);

}  // namespace qvctl
