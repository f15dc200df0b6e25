// qv7300ctl: the client's logic without windows, for scripts, logging and checks.
#include <QCoreApplication>
#include <cstdio>

#include "tools/ctl/command.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: qv7300ctl COMMAND [ARGS...]\ncommands:\n");
  for (const qvctl::Command* c : qvctl::AllCommands()) std::fprintf(stderr, "  %s\n", c->Usage);
  return qvctl::kExitUsage;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  if (args.isEmpty()) return Usage();
  const qvctl::Command* command = qvctl::FindCommand(args.takeFirst());
  if (!command) return Usage();
  return command->Run(args);
}
