// Subcommands of qv7300ctl. Each subcommand lives in a file of its own and registers itself with
// QV_CTL_COMMAND; main() looks the first argument up in the registry.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <memory>

namespace qvctl {

// Exit statuses shared by the subcommands.
enum ExitCode : int {
  kExitOk = 0,
  kExitUnreachable = 1,
  kExitRefused = 2,
  kExitBusy = 3,
  kExitUsage = 64
};

// A subcommand runs on the main thread with its application object; `args` excludes the program
// name and the subcommand's own name. It returns the process exit status.
using CommandFn = std::function<int(const QStringList& args)>;

// Makes the application object a subcommand runs with, from main()'s arguments.
using AppFactory = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);

struct Command {
  const char* Name;
  const char* Usage;
  CommandFn Run;
  AppFactory MakeApp;  // null: a QCoreApplication, so that no display or widget is involved
};

bool RegisterCommand(const Command& command);
const Command* FindCommand(const QString& name);
QList<const Command*> AllCommands();

}  // namespace qvctl

#define QV_CTL_COMMAND(ident, name, usage, fn) \
  static const bool qvctl_registered_##ident = ::qvctl::RegisterCommand({name, usage, fn, nullptr})
// A subcommand that needs an application object of its own kind.
#define QV_CTL_COMMAND_WITH_APP(ident, name, usage, fn, makeApp) \
  static const bool qvctl_registered_##ident = ::qvctl::RegisterCommand({name, usage, fn, makeApp})
