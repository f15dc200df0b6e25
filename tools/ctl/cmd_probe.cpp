// qv7300ctl probe HOST:PORT: connects to a device's data port, runs the login sequence and
// reports every connection state, the login result and the replies of the opening exchange.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>

#include "desktop/quit_signals.h"
#include "link/ansi_text.h"
#include "link/conn_tcp.h"
#include "link/dev.h"
#include "link/login_sequence.h"
#include "link/pa_qv7300.h"
#include "tools/ctl/command.h"
#include "tools/ctl/endpoint.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/password.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

using namespace qv;

// Owns the device, its TCP connection and the login sequence. Device statuses and messages are
// printed, then fed to the login sequence, whose events are printed too; the refused and granted
// flags decide the exit status.
class Probe {
 public:
  // login_ is built from &dev_, which is declared before it and so is constructed first.
  Probe(bool json, const QString& password) : json_(json), login_(&dev_) {
    dev_.SetProtocol(std::make_unique<TPAQV7300>());
    dev_.ToggleStatusHandler(this, &Probe::OnStatus);
    dev_.TogglePacketHandler(this, &Probe::OnPacket);
    login_.SetPassword(password);
    auto& ev = login_.events();
    // Each login event prints one report line, as JSON or as text according to json_.
    ev.LoginResult = [this](int code) {
      Report(JsonLine().Add("event", "login").Add("code", code),
             QStringLiteral("login result: %1").arg(code));
    };
    // Setting refused_ makes ExitStatus return kExitRefused even when control is granted later.
    ev.Refused = [this](int reason) {
      refused_ = true;
      Report(
          JsonLine().Add("event", "refused").Add("reason", reason).Add("text", RefusalText(reason)),
          QStringLiteral("refused: %1").arg(QString::fromLatin1(RefusalText(reason))));
    };
    ev.DeviceInfo = [this](const msg::DeviceInfo& info, bool) {
      const QString version = Text(info.Version);
      Report(JsonLine().Add("event", "device-info").Add("version", version),
             QStringLiteral("device information: firmware %1").arg(version));
    };
    ev.ControlGranted = [this] {
      granted_ = true;
      Report(JsonLine().Add("event", "control-granted"), QStringLiteral("control granted"));
    };
    ev.RfThreshold = [this](int dbuv) {
      Report(JsonLine().Add("event", "rf-threshold").Add("dbuv", dbuv),
             QStringLiteral("RF threshold: %1 dBuV").arg(dbuv));
    };
  }

  void Start(const QString& host, int port) {
    // The connection is created here, not in the constructor, and is handed to the device before
    // its parameters are set and Connect is called.
    conn_ = std::make_unique<TConnTCPfun>(true);
    dev_.SetConnection(conn_.get());
    conn_->SetParams({host, QString::number(port)});
    dev_.SetSilent(false);
    conn_->SetSilent(false);
    // Progress from here arrives only through OnStatus and OnPacket.
    dev_.Connect();
  }

  // Takes the link down and quits the event loop once it is down (or after a short grace).
  void Finish() {
    // Finish can be reached from the time limit, a quit signal and a disconnected status; only the
    // first call acts.
    if (finishing_) return;
    finishing_ = true;
    if (conn_ && conn_->IsConnected()) {
      // With the link up, the event loop ends 2000 ms after the disconnect is asked for. A
      // stDisconnected status arriving meanwhile comes back here and returns at the guard.
      dev_.Disconnect();
      QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(0); });
    } else {
      QCoreApplication::exit(0);
    }
  }

  int ExitStatus() const {
    // Refusal outranks a grant, and no grant without refusal counts as unreachable.
    if (refused_) return kExitRefused;
    return granted_ ? kExitOk : kExitUnreachable;
  }

  // Prints one summary of how many messages of each id were seen. The JSON keys are quoted because
  // JSON keys must be strings, and std::map gives ascending id order: id 3 seen 12 times gives
  // "3":12 and the text "3x12".
  void PrintCounts() const {
    QByteArray counts = "{";
    QStringList text;
    for (const auto& [id, n] : counts_) {
      // The object starts as "{", so a size above 1 means an entry is already there and a comma is
      // due.
      if (counts.size() > 1) counts += ',';
      counts += JsonLine::Quote(QString::number(id)) + ':' + QByteArray::number(n);
      text << QStringLiteral("%1x%2").arg(id).arg(n);
    }
    counts += '}';
    Report(JsonLine().Add("event", "messages").AddRaw("counts", counts),
           QStringLiteral("messages: %1")
               .arg(text.isEmpty() ? QStringLiteral("none") : text.join(u' ')));
  }

 private:
  // Fixed-size device fields are cut at the first NUL, converted with FromAnsi and trimmed of
  // padding.
  static QString Text(const QByteArray& fixed) {
    const qsizetype nul = fixed.indexOf('\0');
    return qv::FromAnsi(nul < 0 ? QByteArrayView(fixed) : QByteArrayView(fixed).first(nul))
        .trimmed();
  }

  void Report(const JsonLine& line, const QString& text) const { PrintReport(json_, line, text); }

  void OnStatus(TDev*, TConnStatus status) {
    Report(JsonLine()
               .Add("event", "state")
               .Add("value", int(status))
               .Add("text", ConnStatusText(status)),
           QStringLiteral("state: %1").arg(QString::fromLatin1(ConnStatusText(status))));
    // The login sequence sees the status after it is printed, so any events this call makes it
    // report follow the state line.
    login_.OnStatus(status);
    if (status == stDisconnected) Finish();
  }

  void OnPacket(TDev*, const TChangeArray& packet, int length) {
    // length is the number of entries to read. Empty entries are skipped, and the first byte is
    // counted as the message id, cast to uint8_t so ids stay 0..255.
    for (int i = 0; i < length; ++i) {
      const QByteArray& data = packet[size_t(i)].Data;
      if (data.isEmpty()) continue;
      ++counts_[uint8_t(data[0])];
      login_.OnMessage(data);
    }
  }

  bool json_;
  std::unique_ptr<TConnTCPfun> conn_;  // outlives the device object, which unregisters from it
  TDev dev_;
  TLoginSequence login_;
  std::map<int, long long> counts_;
  bool refused_ = false;
  bool granted_ = false;
  bool finishing_ = false;
};

int RunProbe(const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("endpoint"),
                               QStringLiteral("HOST:PORT of the device's data port"));
  AddPasswordOptions(parser);
  parser.addOption({QStringLiteral("seconds"),
                    QStringLiteral("How long to stay connected (default 5)."), QStringLiteral("N"),
                    QStringLiteral("5")});
  parser.addOption({QStringLiteral("json"), QStringLiteral("One JSON object per line.")});
  // QCommandLineParser takes the first element as the program name, so "probe" is put in front of
  // the command's own arguments.
  if (!parser.parse(QStringList{QStringLiteral("probe")} + args) ||
      parser.positionalArguments().size() != 1) {
    std::fprintf(stderr,
                 "qv7300ctl probe: %s\nusage: qv7300ctl probe HOST:PORT --password-file FILE "
                 "[--seconds N] [--json]\n",
                 qPrintable(parser.errorText()));
    return kExitUsage;
  }
  QString host;
  int port = 0;
  if (!ParseEndpoint(parser.positionalArguments().at(0), host, port)) {
    std::fprintf(stderr, "qv7300ctl probe: expected HOST:PORT with a port in 1..65535\n");
    return kExitUsage;
  }
  QString error;
  const std::optional<QString> password = ReadPassword(parser, error);
  if (!password) {
    std::fprintf(stderr, "qv7300ctl probe: %s\n", qPrintable(error));
    return kExitUsage;
  }
  bool ok = false;
  // Fractions are allowed: 0.5 becomes a 500 ms limit at the singleShot below.
  const double seconds = parser.value(QStringLiteral("seconds")).toDouble(&ok);
  if (!ok || seconds <= 0) {
    std::fprintf(stderr, "qv7300ctl probe: --seconds needs a positive number\n");
    return kExitUsage;
  }

  Probe probe(parser.isSet(QStringLiteral("json")), *password);
  OnQuitSignal([&probe] { probe.Finish(); });
  QTimer::singleShot(int(seconds * 1000), qApp, [&probe] { probe.Finish(); });
  probe.Start(host, port);
  // exec returns only after Finish ends the loop, so the counts and exit status reflect the whole
  // session.
  QCoreApplication::exec();
  probe.PrintCounts();
  return probe.ExitStatus();
}

}  // namespace

QV_CTL_COMMAND(probe, "probe",
               "probe HOST:PORT [--password-file FILE | --password PW] [--seconds N] [--json]",
               RunProbe);

}  // namespace qvctl
