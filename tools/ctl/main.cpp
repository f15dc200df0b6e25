// qv7300ctl: the client's logic without windows, for scripts, logging and checks (reports are drawn
// off screen).
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/ctl/command.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: qv7300ctl COMMAND [ARGS...]\ncommands:\n");
  for (const qvctl::Command* c : qvctl::AllCommands()) std::fprintf(stderr, "  %s\n", c->Usage);
  return qvctl::kExitUsage;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const qvctl::Command* command = qvctl::FindCommand(QString::fromLocal8Bit(argv[1]));
  if (!command) return Usage();
  const std::unique_ptr<QCoreApplication> app =
      command->MakeApp ? command->MakeApp(argc, argv)
                       : std::make_unique<QCoreApplication>(argc, argv);
  QStringList args = app->arguments();
  args.remove(0, std::min<qsizetype>(2, args.size()));
  return command->Run(args);
}
