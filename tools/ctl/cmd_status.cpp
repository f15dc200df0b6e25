// qv7300ctl status HOST:PORT [HOST:PORT...] [--limit MS] [--json]: asks status ports whether the
// devices are free. One line per scanned port (a repeated HOST:PORT is scanned once). Exit status
// 0 when every device answered, 1 otherwise or on invalid input.
#include <QEventLoop>
#include <cstdio>

#include "fleet/directory_loader.h"
#include "fleet/group_device_choice.h"
#include "fleet/status_answer.h"
#include "fleet/status_port_scanner.h"
#include "link/conn_status.h"
#include "tools/ctl/command.h"
#include "tools/ctl/endpoint.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

// Usage goes to stderr with status 64 only for an unknown flag, a --limit with no value or no
// targets at all; a bad HOST:PORT or a bad --limit value gives status 1 instead.
constexpr const char* kUsage = "status HOST:PORT [HOST:PORT...] [--limit MS] [--json]";

// A parsed HOST:PORT argument: the host has passed IsValidDeviceAddress and the port is in
// 1..65535.
struct Target {
  QString Host;
  int Port = 0;
};

// Empty when the text does not split into a host and a port in 1..65535, or when the host is not a
// valid device address; Run then decides from a leading "--" whether this is a usage error or a
// bad target.
std::optional<Target> ParseTarget(const QString& text) {
  Target target;
  if (!ParseEndpoint(text, target.Host, target.Port) || !qv::IsValidDeviceAddress(target.Host))
    return std::nullopt;
  return target;
}

// One line per node: address, port and connection result, then mode and serial only when the
// response parses as a status answer. A serial is left out when it is empty.
QString NodeText(const qv::TTCPNode& node) {
  QString text = QStringLiteral("%1:%2 %3")
                     .arg(node.Address)
                     .arg(node.Port)
                     .arg(QLatin1String(qv::ConnStatusText(node.Result)));
  if (const auto answer = qv::ParseStatusAnswer(node.Response)) {
    text += QStringLiteral(" mode %1 (%2)")
                .arg(answer->Mode)
                .arg(QLatin1String(qv::StatusModeName(answer->Mode)));
    if (!answer->Serial.isEmpty()) text += QStringLiteral(" serial %1").arg(answer->Serial);
  }
  return text;
}

// JSON always carries the same keys: mode and serial are written as JSON null, not left out, when
// the response does not parse.
QByteArray NodeJson(const qv::TTCPNode& node) {
  qvctl::JsonLine line;
  line.Add("address", node.Address).Add("port", node.Port).Add("result", int(node.Result));
  const auto answer = qv::ParseStatusAnswer(node.Response);
  if (answer) {
    line.Add("mode", int(answer->Mode)).Add("serial", answer->Serial);
  } else {
    line.AddRaw("mode", "null").AddRaw("serial", "null");
  }
  return line.Text();
}

int Run(const QStringList& args) {
  bool json = false;
  int limitMs = qv::TStatusPortScanner::kDefaultLimitMs;
  QList<Target> targets;
  // Flags and targets may come in any order. A trailing --limit without a value is not taken as a
  // flag here; it fails ParseTarget and ends as a usage error.
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--json")) {
      json = true;
    } else if (args[i] == QLatin1String("--limit") && i + 1 < args.size()) {
      bool ok = false;
      limitMs = args[++i].toInt(&ok);
      if (!ok || limitMs < 1) {
        std::fprintf(stderr, "error: --limit wants a positive number of milliseconds\n");
        return kExitUnreachable;
      }
    } else if (const auto target = ParseTarget(args[i])) {
      targets.append(*target);
    } else if (args[i].startsWith(QLatin1String("--"))) {
      std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
      return kExitUsage;
    } else {
      std::fprintf(stderr, "error: %s is not HOST:PORT\n", qPrintable(args[i]));
      return kExitUnreachable;
    }
  }
  if (targets.isEmpty()) {
    std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
    return kExitUsage;
  }

  qv::TStatusPortScanner scanner;
  // Only the per-node limit comes from the command line; the cycle time stays the scanner's
  // default.
  scanner.SetTimings(qv::TStatusPortScanner::kDefaultCycleMs, limitMs);
  // Each node's id is its index in `targets`.
  for (qsizetype i = 0; i < targets.size(); ++i)
    scanner.AddNode(static_cast<int32_t>(i), targets[i].Host, QByteArray(qv::kStatusRequest),
                    targets[i].Port);
  // Any nonempty response is accepted; whether it is a readable status answer is decided only when
  // printing.
  scanner.OnResponse = [](const qv::TTCPNode& node, bool& accept) {
    accept = !node.Response.isEmpty();
  };
  // The scan runs on this local event loop, and the loop returns only when the scanner reports its
  // idle state.
  QEventLoop loop;
  QObject::connect(&scanner, &qv::TStatusPortScanner::StateReported, &loop,
                   [&loop](int state, int) {
                     if (state == qv::ssIdle) loop.quit();
                   });
  scanner.Start();
  loop.exec();

  // The loop keeps going after a failure so that every node still gets its line; the exit status
  // is 0 only when each node's result is stConnected.
  bool allAnswered = true;
  for (const qv::TTCPNode& node : scanner.Nodes()) {
    allAnswered = allAnswered && node.Result == qv::stConnected;
    if (json)
      std::fprintf(stdout, "%s\n", NodeJson(node).constData());
    else
      PrintTextLine(NodeText(node));
  }
  return allAnswered ? kExitOk : kExitUnreachable;
}

}  // namespace

QV_CTL_COMMAND(status, "status", kUsage, Run);

}  // namespace qvctl
