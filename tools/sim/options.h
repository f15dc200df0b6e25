// The simulator's command line: defaults for every device, the fleet (from a fleet file or made
// of --devices copies) with its ports, and where to write the client's directory file.
#pragma once

#include <QStringList>

#include "tools/sim/fleet_config.h"

namespace qvsim {

struct Options {
  qvsim::Fleet Fleet;
  QString DirectoryFile;  // empty: none written
};

struct OptionsResult {
  qvsim::Options Options;
  QString Error;  // empty on success
};

// `args` includes the program name first, as QCoreApplication::arguments() gives it.
OptionsResult ParseOptions(const QStringList& args);

}  // namespace qvsim
