// qv7300ctl: the client's logic without windows, for scripts, logging and checks (reports are drawn
// off screen).
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "client/program_version.h"
#include "tools/ctl/command.h"

namespace {

// The commands and options: on stdout when asked for (--help), else on stderr with status 64.
int Usage(std::FILE* out, int status) {
  std::fprintf(out, "Usage: qv7300ctl COMMAND [ARGS...]\n\nCommands:\n");
  // Two columns, the command and its arguments, as help2man reads a table for the manual page.
  for (const qvctl::Command* c : qvctl::AllCommands()) {
    const QByteArray usage(c->Usage);
    const QByteArray name(c->Name);
    const QByteArray args = usage.startsWith(name + ' ') ? usage.mid(name.size() + 1) : usage;
    std::fprintf(out, "  %-10s %s\n", c->Name, args.constData());
  }
  std::fprintf(out,
               "\nOptions:\n"
               "  -h, --help     Show this help and end.\n"
               "  -v, --version  Show the version and end.\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr, qvctl::kExitUsage);
  const QString first = QString::fromLocal8Bit(argv[1]);
  if (first == QLatin1String("--help") || first == QLatin1String("-h"))
    return Usage(stdout, qvctl::kExitOk);
  if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
    std::printf("qv7300ctl %s\n", qPrintable(qv::GetProgramVersion(true)));
    return qvctl::kExitOk;
  }
  const qvctl::Command* command = qvctl::FindCommand(first);
  if (!command) return Usage(stderr, qvctl::kExitUsage);
  const std::unique_ptr<QCoreApplication> app =
      command->MakeApp ? command->MakeApp(argc, argv)
                       : std::make_unique<QCoreApplication>(argc, argv);
  QStringList args = app->arguments();
  args.remove(0, std::min<qsizetype>(2, args.size()));
  return command->Run(args);
}
