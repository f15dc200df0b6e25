// qv7300ctl choose --directory FILE --site NAME [--limit MS] [--json]: the device of a site that
// the client would connect to (-2 when none can be used; exit status 1 then).
#include <QEventLoop>
#include <cstdio>

#include "fleet/directory_loader.h"
#include "fleet/group_device_choice.h"
#include "tools/ctl/command.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

// This usage text is shared by the usage message and the command registration.
constexpr const char* kUsage = "choose --directory FILE --site NAME [--limit MS] [--json]";

int Usage() {
  std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
  return kExitUsage;
}

// Options may come in any order. A later repeat overwrites the earlier value.
int Run(const QStringList& args) {
  bool json = false;
  QString file, site;
  int limitMs = qv::TStatusPortScanner::kDefaultLimitMs;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Options that need a value match only when one follows. A trailing "--site" with nothing
    // after it falls through to the usage error.
    const bool hasValue = i + 1 < args.size();
    if (arg == QLatin1String("--json")) {
      json = true;
    } else if (arg == QLatin1String("--directory") && hasValue) {
      file = args[++i];
    } else if (arg == QLatin1String("--site") && hasValue) {
      site = args[++i];
    } else if (arg == QLatin1String("--limit") && hasValue) {
      bool ok = false;
      limitMs = args[++i].toInt(&ok);
      // --limit must parse as an integer of at least 1, so "0" or "10ms" is a usage error.
      if (!ok || limitMs < 1) return Usage();
    } else {
      return Usage();
    }
  }
  // Both --directory and --site are required. --limit falls back to the scanner default.
  if (file.isEmpty() || site.isEmpty()) return Usage();

  // Warnings are printed even when the load then fails. A failed load exits with kExitUnreachable,
  // not with the usage status.
  const qv::TDirectoryLoadResult result = qv::LoadDirectoryFile(file);
  for (const qv::TDirectoryIssue& warning : result.Warnings)
    std::fprintf(stderr, "warning: %s\n", qPrintable(warning.Text()));
  if (!result.Ok()) {
    std::fprintf(stderr, "error: %s\n", qPrintable(result.Error().Text()));
    return kExitUnreachable;
  }
  const auto directory = result.Directory();
  const qv::TGroupDevice* group = nullptr;
  // The site name must match a display group's Name exactly. The loop stops at the first match, so
  // later groups with the same name are never considered.
  for (int i = 0; i < directory->DisplayGroupCount() && !group; ++i) {
    if (directory->GetDisplayGroup(i)->Name == site) group = directory->GetDisplayGroup(i);
  }
  if (!group) {
    std::fprintf(stderr, "error: no site named %s\n", qPrintable(site));
    return kExitUnreachable;
  }

  qv::TStatusPortScanner scanner;
  // Only the limit comes from the command line. The cycle time keeps the scanner default.
  scanner.SetTimings(qv::TStatusPortScanner::kDefaultCycleMs, limitMs);
  QEventLoop loop;
  // chosen keeps this value unless the choice callback reports a device id, so it is what prints
  // as -2.
  int32_t chosen = qv::kNoDeviceChosen;
  // The first callback writes progress texts to stderr. The second stores the id and quits the
  // loop. The third is left empty.
  qv::ChooseGroupDevice(
      scanner, *group,
      {[](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); },
       [&](int32_t id) {
         chosen = id;
         loop.quit();
       },
       {}});
  // This call blocks until the choice callback quits the loop.
  loop.exec();

  if (json) {
    JsonLine().Add("site", site).Add("chosen", int(chosen)).Print();
  } else if (chosen == qv::kNoDeviceChosen) {
    PrintTextLine(QStringLiteral("%1: no device can be used").arg(site));
  } else {
    PrintTextLine(QStringLiteral("%1: %2").arg(site).arg(chosen));
  }
  // The exit status depends only on the choice: JSON output of -2 still exits with
  // kExitUnreachable.
  return chosen == qv::kNoDeviceChosen ? kExitUnreachable : kExitOk;
}

}  // namespace

QV_CTL_COMMAND(choose, "choose", kUsage, Run);

}  // namespace qvctl
