// Subcommands of qv7300ctl. Each subcommand lives in a file of its own and registers itself with
// QV_CTL_COMMAND; main() looks the first argument up in the registry.
#pragma once

#include <QStringList>
#include <functional>

namespace qvctl {

// Exit statuses shared by the subcommands.
enum ExitCode : int {
  kExitOk = 0,
  kExitUnreachable = 1,
  kExitRefused = 2,
  kExitBusy = 3,
  kExitUsage = 64
};

// A subcommand runs on the main thread with a QCoreApplication; `args` excludes the program name
// and the subcommand's own name. It returns the process exit status.
using CommandFn = std::function<int(const QStringList& args)>;

struct Command {
  const char* Name;
  const char* Usage;
  CommandFn Run;
};

bool RegisterCommand(const Command& command);
const Command* FindCommand(const QString& name);
QList<const Command*> AllCommands();

}  // namespace qvctl

#define QV_CTL_COMMAND(ident, name, usage, fn) \
  static const bool qvctl_registered_##ident = ::qvctl::RegisterCommand({name, usage, fn})
