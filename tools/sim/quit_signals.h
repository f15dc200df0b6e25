// Ends the Qt event loop on SIGTERM and SIGINT: the handler only writes a byte into a socket pair,
// whose reading end a socket notifier watches on the main thread.
#pragma once

#include <QObject>

namespace qvsim {

// Installs the handlers; the returned notifier is owned by `parent`. An error text on failure.
QString InstallQuitSignals(QObject* parent);

}  // namespace qvsim
