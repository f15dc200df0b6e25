// qv7300ctl relay HOST:PORT: runs the audio relay without windows. Connects to a device's audio
// stream, serves local players on the stream port once the device's header is good, and prints
// the relay's events (one JSON object a line with --json) until interrupted.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "audio/audio_proxy.h"
#include "audio/icy_bytes.h"
#include "desktop/quit_signals.h"
#include "tools/ctl/command.h"
#include "tools/ctl/endpoint.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

using namespace qv;

// Holds the audio proxy and turns each proxy event into one report line, JSON or text according to
// json_.
class Relay {
 public:
  explicit Relay(bool json) : json_(json) {
    // The handler is set in the constructor so events raised from Connect onward are reported.
    proxy_.OnEvent = [this](const TProxyEvent& e) { OnEvent(e); };
  }

  // Lets RunRelay set host, ports and title on the proxy before connecting.
  TAudioProxy& proxy() { return proxy_; }

 private:
  void Report(const JsonLine& line, const QString& text) const { PrintReport(json_, line, text); }

  void OnEvent(const TProxyEvent& e) {
    switch (e.Code) {
      // Audio data events are dropped so nothing is printed per chunk.
      case peData:
        return;
      case peState: {
        // For state events, Number carries a TConnStatus value.
        const auto status = TConnStatus(e.Number);
        const QString text = QString::fromLatin1(ConnStatusText(status));
        Report(JsonLine().Add("event", "state").Add("code", int(e.Number)).Add("text", text),
               QStringLiteral("state: %1 (%2)").arg(text).arg(e.Number));
        return;
      }
      case peActive: {
        Report(JsonLine()
                   .Add("event", "active")
                   .Add("text", e.Text)
                   .Add("port", proxy_.Server().Port()),
               QStringLiteral("%1 on port %2").arg(e.Text).arg(proxy_.Server().Port()));
        // BuildLinks gives CRLF-separated lines; empty pieces are dropped, and the rest go out as
        // a JSON array and as one space-joined text line.
        const QStringList links =
            proxy_.BuildLinks().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QByteArray array = "[";
        // The array starts as "[", so a size above 1 means an element is already there and a comma
        // is due.
        for (const QString& l : links) array += (array.size() > 1 ? "," : "") + JsonLine::Quote(l);
        array += ']';
        Report(JsonLine().Add("event", "links").AddRaw("links", array),
               QStringLiteral("links: %1").arg(links.join(u' ')));
        return;
      }
      case pePlayerConnected:
      case pePlayerDisconnected: {
        const bool connected = e.Code == pePlayerConnected;
        const int players = proxy_.Server().ConnectionCount();
        Report(JsonLine()
                   .Add("event", connected ? "player-connected" : "player-disconnected")
                   .Add("players", players),
               QStringLiteral("player %1; %2 connected")
                   .arg(connected ? QStringLiteral("connected") : QStringLiteral("gone"))
                   .arg(players));
        return;
      }
      // Prints nothing and only sets fields of the header that the event points to.
      case pePlayerHeader:
        e.Header->StationName = "QV7300";
        e.Header->Genre = "Monitoring";
        return;
      case pePlayerRequest: {
        // The User-Agent value is read from the raw request bytes and trimmed.
        const QString agent = QString::fromLatin1(HeaderValue(*e.Bytes, "User-Agent:")).trimmed();
        Report(JsonLine().Add("event", "player-request").Add("userAgent", agent),
               QStringLiteral("player request, User-Agent: %1").arg(agent));
        return;
      }
      // Any other code is printed with its number, so new event kinds still show up.
      default:
        Report(JsonLine().Add("event", "relay").Add("code", int(e.Code)).Add("text", e.Text),
               QStringLiteral("relay: %1").arg(e.Text));
        return;
    }
  }

  bool json_;
  TAudioProxy proxy_;
};

int RunRelay(const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("endpoint"),
                               QStringLiteral("HOST:PORT of the device's audio stream"));
  parser.addOption({QStringLiteral("path"), QStringLiteral("Request path (default /QV7300)."),
                    QStringLiteral("PATH"), QStringLiteral("/QV7300")});
  parser.addOption({QStringLiteral("local-port"),
                    QStringLiteral("Stream port for players (default 3018)."),
                    QStringLiteral("PORT"), QStringLiteral("3018")});
  parser.addOption({QStringLiteral("bind"),
                    QStringLiteral("Listen on this IPv4 address only (default: every address)."),
                    QStringLiteral("ADDRESS")});
  parser.addOption({QStringLiteral("title"),
                    QStringLiteral("Stream title sent to players that ask for metadata."),
                    QStringLiteral("TEXT")});
  parser.addOption({QStringLiteral("json"), QStringLiteral("One JSON object per line.")});
  const char* usage =
      "usage: qv7300ctl relay HOST:PORT [--path /QV7300] [--local-port 3018] [--bind ADDRESS] "
      "[--title TEXT] [--json]";
  // "relay" is prepended because the parser takes the first element as the program name.
  if (!parser.parse(QStringList{QStringLiteral("relay")} + args) ||
      parser.positionalArguments().size() != 1) {
    std::fprintf(stderr, "qv7300ctl relay: %s\n%s\n", qPrintable(parser.errorText()), usage);
    return kExitUsage;
  }
  QString host;
  int port = 0;
  if (!ParseEndpoint(parser.positionalArguments().at(0), host, port)) {
    std::fprintf(stderr, "qv7300ctl relay: expected HOST:PORT with a port in 1..65535\n");
    return kExitUsage;
  }
  bool ok = false;
  // The option's default of "3018" is parsed the same way as a given value, then checked against
  // 1..65535.
  const int localPort = parser.value(QStringLiteral("local-port")).toInt(&ok);
  if (!ok || localPort <= 0 || localPort > 65535) {
    std::fprintf(stderr, "qv7300ctl relay: --local-port needs a port in 1..65535\n");
    return kExitUsage;
  }

  Relay relay(parser.isSet(QStringLiteral("json")));
  TAudioProxy& proxy = relay.proxy();
  proxy.Host = host;
  proxy.Port = port;
  proxy.Path = parser.value(QStringLiteral("path"));
  proxy.SetBindAddress(parser.value(QStringLiteral("bind")));
  proxy.SetLocalPort(localPort);
  const QString title = parser.value(QStringLiteral("title"));
  // The title is captured by value, so each call returns the same text, which is empty without
  // --title.
  proxy.OnTitle = [title] { return title; };
  // On a quit signal the proxy disconnects before the event loop ends.
  OnQuitSignal([&proxy] {
    proxy.Disconnect();
    QCoreApplication::exit(0);
  });
  proxy.Connect();
  // The event loop's result is the exit status: 0 when a quit signal ends it.
  return QCoreApplication::exec();
}

}  // namespace

QV_CTL_COMMAND(
    relay, "relay",
    "relay HOST:PORT [--path /QV7300] [--local-port 3018] [--bind ADDRESS] [--title TEXT] [--json]",
    RunRelay);

}  // namespace qvctl
