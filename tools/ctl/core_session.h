// Pieces shared by the subcommands that drive a device session without a window (monitor, scan):
// the busy, refused and unreachable reports. Main thread only.
#pragma once

#include <QString>
#include <functional>

#include "devicewin/device_core.h"
#include "tools/ctl/json_line.h"

namespace qvctl {

// Prints one event: the JSON line or the text, as the subcommand's output format says.
using ReportFn = std::function<void(const JsonLine& line, const QString& text)>;

// Reports the busy site and a refused login, with the exit status each one sets in `exit`; a
// busy site also ends the session through `finish`.
void ReportBusyAndRefused(qv::TDeviceCore& core, int& exit, ReportFn report,
                          std::function<void()> finish);

// Reports `status` when it means that the chosen device cannot be reached. True when reported.
bool ReportUnreachable(const qv::TDeviceCore& core, qv::TConnStatus status, const ReportFn& report);

}  // namespace qvctl
