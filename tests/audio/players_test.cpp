// Real players as judges: ffprobe, ffmpeg and curl read the relay's stream and play list, with
// the simulated device audio (an MP3 stream encoded on the fly) as the device.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "audio/audio_proxy.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tools/sim/audio/audio_stream_server.h"

#if defined(__SANITIZE_THREAD__)
// The players are child processes; QProcess's child runs a little code between fork and exec.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }
#endif

namespace qv {
namespace {

using qvtest::FreePort;
using qvtest::WaitUntil;

// Finished stays false when the program did not start within 5 s or outran its time-out; in the
// first case the other fields keep their defaults.
struct RunResult {
  bool Finished = false;
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

// Runs a program (argument list, no shell) while this thread's event loop keeps serving.
RunResult RunProgram(const QString& program, const QStringList& args, int timeoutMs = 20000) {
  QProcess p;
  p.start(program, args);
  RunResult r;
  if (!p.waitForStarted(5000)) return r;
  // Polling through WaitUntil keeps events flowing, so the relay in this same thread can serve the
  // program while it runs.
  r.Finished = WaitUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
  if (!r.Finished) {
    // A program that overruns is killed and reaped briefly, so its output can still be read.
    p.kill();
    p.waitForFinished(2000);
  }
  r.ExitCode = p.exitCode();
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  return r;
}

// Defines <name>Path from a PATH search and skips the test when the program is missing; the calls
// that follow use that path.
#define REQUIRE_PROGRAM(name)                                                       \
  const QString name##Path = QStandardPaths::findExecutable(QStringLiteral(#name)); \
  if (name##Path.isEmpty()) GTEST_SKIP() << #name " is not installed (apt-get install " #name ")"

class PlayersTest : public ::testing::Test {
 protected:
  // Starts a simulated device and points the relay at it on loopback, with path /QV7300 and a
  // fixed title. It then waits up to 10 s for the relay's server to become active.
  void Start(qvsim::AudioStreamOptions options = {}) {
    device_ = std::make_unique<qvsim::AudioStreamServer>(options);
    ASSERT_TRUE(device_->Listen());
    proxy_.Host = QStringLiteral("127.0.0.1");
    proxy_.Port = device_->Port();
    proxy_.Path = QStringLiteral("/QV7300");
    proxy_.SetBindAddress(QStringLiteral("127.0.0.1"));
    port_ = FreePort();
    proxy_.SetLocalPort(port_);
    proxy_.OnTitle = [] { return QStringLiteral("Site A - FREQ: 98.10 MHz - PS: TESTFM  "); };
    proxy_.Connect();
    ASSERT_TRUE(WaitUntil([&] { return proxy_.Server().Active(); }, 10000));
  }
  // The root path on the relay's local port, which is the stream URL players use.
  QString StreamUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

  std::unique_ptr<qvsim::AudioStreamServer> device_;
  TAudioProxy proxy_;
  quint16 port_ = 0;
};

TEST_F(PlayersTest, FfprobeReadsTheStreamAndItsTitle) {
  REQUIRE_PROGRAM(ffprobe);
  Start();
  // A 32 KiB probe limit is enough to identify the stream as MP3 at 44100 Hz, stereo.
  const RunResult plain = RunProgram(
      ffprobePath, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-probesize"),
                    QStringLiteral("32768"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                    QStringLiteral("compact"), StreamUrl()});
  ASSERT_TRUE(plain.Finished);
  EXPECT_EQ(plain.ExitCode, 0) << plain.Err.constData();
  EXPECT_TRUE(plain.Out.contains("codec_name=mp3|sample_rate=44100|channels=2"))
      << plain.Out.constData();

  // The Icy-MetaData header makes the relay interleave titles, which ffprobe reports as the
  // StreamTitle tag; contains() still matches although the PS ends in spaces.
  const RunResult meta = RunProgram(
      ffprobePath,
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-probesize"),
       QStringLiteral("32768"), QStringLiteral("-headers"), QStringLiteral("Icy-MetaData: 1\r\n"),
       QStringLiteral("-show_entries"), QStringLiteral("format_tags=StreamTitle,icy-metaint"),
       QStringLiteral("-of"), QStringLiteral("compact"), StreamUrl()});
  ASSERT_TRUE(meta.Finished);
  EXPECT_EQ(meta.ExitCode, 0) << meta.Err.constData();
  EXPECT_TRUE(meta.Out.contains("StreamTitle=Site A - FREQ: 98.10 MHz - PS: TESTFM"))
      << meta.Out.constData();
}

TEST_F(PlayersTest, FfmpegDecodesAudioWithInBandMetadataRemoved) {
  REQUIRE_PROGRAM(ffmpeg);
  qvsim::AudioStreamOptions options;
  options.Metaint = 1000;  // the device interleaves its own titles; the relay must take them out
  options.Kbps = 192;
  Start(options);
  // Three seconds of input are decoded to raw 16-bit little-endian stereo PCM at 44100 Hz on
  // stdout.
  const RunResult r =
      RunProgram(ffmpegPath, {QStringLiteral("-v"), QStringLiteral("warning"),
                              QStringLiteral("-nostdin"), QStringLiteral("-t"), QStringLiteral("3"),
                              QStringLiteral("-i"), StreamUrl(), QStringLiteral("-f"),
                              QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2"),
                              QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-")});
  ASSERT_TRUE(r.Finished);
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  // Three seconds of 16-bit stereo, and real sound in it.
  EXPECT_GE(r.Out.size(), 3 * 44100 * 4 * 9 / 10);
  int loud = 0;
  for (qsizetype i = 0; i + 1 < r.Out.size(); i += 2) {
    // Each sample is assembled little-endian from a byte pair; samples above 1000 in magnitude
    // count as loud.
    const int16_t s = int16_t(uint8_t(r.Out[i]) | (uint8_t(r.Out[i + 1]) << 8));
    loud += std::abs(s) > 1000 ? 1 : 0;
  }
  // More than 10000 loud samples out of about 264600 means real sound, not silence.
  EXPECT_GT(loud, 10000);
  // Metadata bytes left in the audio would make the decoder complain again and again; joining
  // mid-stream may cost the first frame.
  EXPECT_LE(r.Err.count('\n'), 2) << r.Err.constData();
}

TEST_F(PlayersTest, CurlGetsThePlaylist) {
  REQUIRE_PROGRAM(curl);
  Start();
  const RunResult r =
      RunProgram(curlPath, {QStringLiteral("-s"), QStringLiteral("-i"),
                            QStringLiteral("http://127.0.0.1:%1/listen.m3u").arg(port_)});
  ASSERT_TRUE(r.Finished);
  EXPECT_EQ(r.ExitCode, 0);
  const QByteArray playlist = proxy_.BuildPlaylist().toLatin1();
  EXPECT_TRUE(r.Out.endsWith("\r\n\r\n" + playlist)) << r.Out.constData();
  // Content-Length has no space after the colon and equals the play list's size.
  EXPECT_TRUE(r.Out.contains("Content-Length:" + QByteArray::number(playlist.size()) + "\r\n"));
  EXPECT_TRUE(playlist.contains(QStringLiteral("http://127.0.0.1:%1\r\n").arg(port_).toLatin1()));
}

// The command-line relay in front of the device simulator's audio port.
TEST(PlayersWithSimulator, CtlRelayServesTheSimulatedDevice) {
  REQUIRE_PROGRAM(ffprobe);
  // QV_CTL names the command-line program to run.
  const QString ctl = qEnvironmentVariable("QV_CTL");
  qvtest::SimProcess sim;
  // Port 0 lets the simulator pick its own port; an audio metaint of 4096 sets the interval of the
  // device's own metadata.
  ASSERT_TRUE(sim.Start({QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--audio-metaint"), QStringLiteral("4096")}))
      << sim.error().toStdString();
  const quint16 local = FreePort();
  QProcess relay;
  relay.start(ctl,
              {QStringLiteral("relay"), QStringLiteral("127.0.0.1:%1").arg(sim.device().AudioPort),
               QStringLiteral("--local-port"), QString::number(local), QStringLiteral("--bind"),
               QStringLiteral("127.0.0.1"), QStringLiteral("--title"), QStringLiteral("Sim"),
               QStringLiteral("--json")});
  ASSERT_TRUE(relay.waitForStarted(5000));
  QByteArray events;
  // JSON event lines are collected from stdout until the relay reports active, within 30 s; on
  // failure both outputs are shown.
  ASSERT_TRUE(WaitUntil(
      [&] {
        events += relay.readAllStandardOutput();
        return events.contains("\"event\":\"active\"");
      },
      30000))
      << events.constData() << relay.readAllStandardError().constData();
  const RunResult r = RunProgram(
      ffprobePath,
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-probesize"),
       QStringLiteral("32768"), QStringLiteral("-headers"), QStringLiteral("Icy-MetaData: 1\r\n"),
       QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name:format_tags=StreamTitle"),
       QStringLiteral("-of"), QStringLiteral("compact"),
       QStringLiteral("http://127.0.0.1:%1/").arg(local)});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  EXPECT_TRUE(r.Out.contains("codec_name=mp3")) << r.Out.constData();
  EXPECT_TRUE(r.Out.contains("StreamTitle=Sim")) << r.Out.constData();
  // Terminating the relay and reading its remaining output makes the full event log available for
  // the last checks.
  relay.terminate();
  ASSERT_TRUE(relay.waitForFinished(5000));
  events += relay.readAllStandardOutput();
  // The state event pairs code 7 with the text Connected, and a player-connected event shows that
  // ffprobe was seen.
  EXPECT_TRUE(events.contains("{\"event\":\"state\",\"code\":7,\"text\":\"Connected\"}"));
  EXPECT_TRUE(events.contains("\"event\":\"player-connected\""));
}

}  // namespace
}  // namespace qv
