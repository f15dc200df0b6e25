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

struct RunResult {
  bool finished = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs a program (argument list, no shell) while this thread's event loop keeps serving.
RunResult RunProgram(const QString& program, const QStringList& args, int timeoutMs = 20000) {
  QProcess p;
  p.start(program, args);
  RunResult r;
  if (!p.waitForStarted(5000)) return r;
  r.finished = WaitUntil([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(2000);
  }
  r.exitCode = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

#define REQUIRE_PROGRAM(name)                                                       \
  const QString name##Path = QStandardPaths::findExecutable(QStringLiteral(#name)); \
  if (name##Path.isEmpty()) GTEST_SKIP() << #name " is not installed (apt-get install " #name ")"

class PlayersTest : public ::testing::Test {
 protected:
  void Start(qvsim::AudioStreamOptions options = {}) {
    device = std::make_unique<qvsim::AudioStreamServer>(options);
    ASSERT_TRUE(device->Listen());
    proxy.Host = QStringLiteral("127.0.0.1");
    proxy.Port = device->Port();
    proxy.Path = QStringLiteral("/QV7300");
    proxy.SetBindAddress(QStringLiteral("127.0.0.1"));
    port = FreePort();
    proxy.SetLocalPort(port);
    proxy.OnTitle = [] { return QStringLiteral("Site A - FREQ: 98.10 MHz - PS: TESTFM  "); };
    proxy.Connect();
    ASSERT_TRUE(WaitUntil([&] { return proxy.Server().Active(); }, 10000));
  }
  QString StreamUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }

  std::unique_ptr<qvsim::AudioStreamServer> device;
  TAudioProxy proxy;
  quint16 port = 0;
};

TEST_F(PlayersTest, FfprobeReadsTheStreamAndItsTitle) {
  REQUIRE_PROGRAM(ffprobe);
  Start();
  const RunResult plain = RunProgram(
      ffprobePath, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-probesize"),
                    QStringLiteral("32768"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
                    QStringLiteral("compact"), StreamUrl()});
  ASSERT_TRUE(plain.finished);
  EXPECT_EQ(plain.exitCode, 0) << plain.err.constData();
  EXPECT_TRUE(plain.out.contains("codec_name=mp3|sample_rate=44100|channels=2"))
      << plain.out.constData();

  const RunResult meta = RunProgram(
      ffprobePath,
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-probesize"),
       QStringLiteral("32768"), QStringLiteral("-headers"), QStringLiteral("Icy-MetaData: 1\r\n"),
       QStringLiteral("-show_entries"), QStringLiteral("format_tags=StreamTitle,icy-metaint"),
       QStringLiteral("-of"), QStringLiteral("compact"), StreamUrl()});
  ASSERT_TRUE(meta.finished);
  EXPECT_EQ(meta.exitCode, 0) << meta.err.constData();
  EXPECT_TRUE(meta.out.contains("StreamTitle=Site A - FREQ: 98.10 MHz - PS: TESTFM"))
      << meta.out.constData();
}

TEST_F(PlayersTest, FfmpegDecodesAudioWithInBandMetadataRemoved) {
  REQUIRE_PROGRAM(ffmpeg);
  qvsim::AudioStreamOptions options;
  options.metaint = 1000;  // the device interleaves its own titles; the relay must take them out
  options.kbps = 192;
  Start(options);
  const RunResult r =
      RunProgram(ffmpegPath, {QStringLiteral("-v"), QStringLiteral("warning"),
                              QStringLiteral("-nostdin"), QStringLiteral("-t"), QStringLiteral("3"),
                              QStringLiteral("-i"), StreamUrl(), QStringLiteral("-f"),
                              QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2"),
                              QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-")});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0) << r.err.constData();
  // Three seconds of 16-bit stereo, and real sound in it.
  EXPECT_GE(r.out.size(), 3 * 44100 * 4 * 9 / 10);
  int loud = 0;
  for (qsizetype i = 0; i + 1 < r.out.size(); i += 2) {
    const int16_t s = int16_t(uint8_t(r.out[i]) | (uint8_t(r.out[i + 1]) << 8));
    loud += std::abs(s) > 1000 ? 1 : 0;
  }
  EXPECT_GT(loud, 10000);
  // Metadata bytes left in the audio would make the decoder complain again and again; joining
  // mid-stream may cost the first frame.
  EXPECT_LE(r.err.count('\n'), 2) << r.err.constData();
}

TEST_F(PlayersTest, CurlGetsThePlaylist) {
  REQUIRE_PROGRAM(curl);
  Start();
  const RunResult r =
      RunProgram(curlPath, {QStringLiteral("-s"), QStringLiteral("-i"),
                            QStringLiteral("http://127.0.0.1:%1/listen.m3u").arg(port)});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  const QByteArray playlist = proxy.BuildPlaylist().toLatin1();
  EXPECT_TRUE(r.out.endsWith("\r\n\r\n" + playlist)) << r.out.constData();
  EXPECT_TRUE(r.out.contains("Content-Length:" + QByteArray::number(playlist.size()) + "\r\n"));
  EXPECT_TRUE(playlist.contains(QStringLiteral("http://127.0.0.1:%1\r\n").arg(port).toLatin1()));
}

// The command-line relay in front of the device simulator's audio port.
TEST(PlayersWithSimulator, CtlRelayServesTheSimulatedDevice) {
  REQUIRE_PROGRAM(ffprobe);
  const QString ctl = qEnvironmentVariable("QV_CTL");
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--audio-metaint"), QStringLiteral("4096")}))
      << sim.error().toStdString();
  const quint16 local = FreePort();
  QProcess relay;
  relay.start(ctl,
              {QStringLiteral("relay"), QStringLiteral("127.0.0.1:%1").arg(sim.device().audioPort),
               QStringLiteral("--local-port"), QString::number(local), QStringLiteral("--bind"),
               QStringLiteral("127.0.0.1"), QStringLiteral("--title"), QStringLiteral("Sim"),
               QStringLiteral("--json")});
  ASSERT_TRUE(relay.waitForStarted(5000));
  QByteArray events;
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
  EXPECT_EQ(r.exitCode, 0) << r.err.constData();
  EXPECT_TRUE(r.out.contains("codec_name=mp3")) << r.out.constData();
  EXPECT_TRUE(r.out.contains("StreamTitle=Sim")) << r.out.constData();
  relay.terminate();
  ASSERT_TRUE(relay.waitForFinished(5000));
  events += relay.readAllStandardOutput();
  EXPECT_TRUE(events.contains("{\"event\":\"state\",\"code\":7,\"text\":\"Connected\"}"));
  EXPECT_TRUE(events.contains("\"event\":\"player-connected\""));
}

}  // namespace
}  // namespace qv
