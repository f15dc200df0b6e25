// qv_sim_audio_serve: one simulated device audio stream on 127.0.0.1, for trying players and the
// relay by hand. Prints {"event":"listening","audioPort":N} and runs until interrupted.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "tools/sim/audio/audio_stream_server.h"

// Turns the options into AudioStreamOptions, serves one AudioStreamServer and runs the Qt event
// loop until interrupted. The exit code is 1 when the port cannot be bound.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.addHelpOption();
  p.addOptions(
      {{QStringLiteral("port"), QStringLiteral("Port (0: any free one)."), QStringLiteral("P"),
        QStringLiteral("0")},
       {QStringLiteral("kbps"), QStringLiteral("MP3 bit rate (default 128)."), QStringLiteral("N"),
        QStringLiteral("128")},
       {QStringLiteral("metaint"), QStringLiteral("In-band metadata every N bytes."),
        QStringLiteral("N"), QStringLiteral("0")},
       {QStringLiteral("tone"), QStringLiteral("A 440 Hz tone in place of music.")},
       {QStringLiteral("audio-404"), QStringLiteral("Answer 404.")},
       {QStringLiteral("audio-close"), QStringLiteral("Close two seconds into the stream.")},
       {QStringLiteral("audio-silent"), QStringLiteral("Go silent two seconds into the stream.")}});
  p.process(app);
  qvsim::AudioStreamOptions o;
  // toInt gives 0 for a value that is not a number, and that 0 is passed on to the server
  // unchanged.
  o.Kbps = p.value(QStringLiteral("kbps")).toInt();
  o.Metaint = p.value(QStringLiteral("metaint")).toInt();
  if (p.isSet(QStringLiteral("tone"))) o.Signal = qvsim::AudioSignalKind::Tone;
  // The three fault flags are checked in this order, so the last one set wins: --audio-404
  // --audio-silent plays GoSilent.
  if (p.isSet(QStringLiteral("audio-404"))) o.Fault = qvsim::AudioFault::NotFound;
  if (p.isSet(QStringLiteral("audio-close"))) o.Fault = qvsim::AudioFault::CloseMidStream;
  if (p.isSet(QStringLiteral("audio-silent"))) o.Fault = qvsim::AudioFault::GoSilent;
  qvsim::AudioStreamServer server(o);
  // Port 0 lets the system pick a free port, which Port() reports afterwards.
  if (!server.Listen(quint16(p.value(QStringLiteral("port")).toUInt()))) {
    std::fprintf(stderr, "qv_sim_audio_serve: cannot listen\n");
    return 1;
  }
  std::printf("{\"event\":\"listening\",\"audioPort\":%u}\n", unsigned(server.Port()));
  // The flush sends the listening line through a pipe at once, before app.exec() blocks, so a
  // script can read the port right away.
  std::fflush(stdout);
  return app.exec();
}
