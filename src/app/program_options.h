// The command line of qv7300cl.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct TProgramOptions {
  QString ConfFolder;   // --conf DIR; empty: the usual place (ConfigFolder)
  QString ConnectSite;  // --connect SITE; empty: none
};

// The options of `arguments` (the program name first), or the text to print and the exit
// status when the program should end at once (--help, --version, a wrong option).
struct TParsedOptions {
  std::optional<TProgramOptions> Options;
  QString Message;
  int ExitStatus = 0;
};

TParsedOptions ParseProgramOptions(const QStringList& arguments);

}  // namespace qv
