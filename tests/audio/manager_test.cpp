/*
 * Drives the audio manager end to end against fake devices on loopback. A source lookup maps each
 * TDev to a fake device's port, and the manager relays that stream on a free local port, writes
 * the play list file and starts a player. Process starting is replaced by recorders that note the
 * program and arguments and report success, except where a test swaps in a real starter. Relay()
 * is the shared step that switches device, answers the relay's request with a header and audio,
 * and waits until listening is enabled; most tests build on it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "audio/audio_manager.h"
#include "link/messages.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::FakeDevice;
using qvtest::FreePort;
using qvtest::Player;
using qvtest::WaitUntil;

// The answer the fake device sends once the relay's request has arrived: an ICY status line, bit
// rate and MPEG content type, ended by the blank line.
const QByteArray kDeviceHeader = "ICY 200 OK\r\nicy-br:128\r\ncontent-type:audio/mpeg\r\n\r\n";

// Upstream connections retry and go idle after short intervals and give up after two connect
// attempts, so the unreachable-stream case ends within its wait.
TConnFactory FastUpstream() {
  return [](bool silent) -> std::unique_ptr<TConnTCPfun> {
    auto conn = std::make_unique<TConnTCPfun>(silent);
    conn->SetRetryInterval(50);
    conn->SetIdleInterval(50);
    conn->SetMaxConnectAttempts(2);
    return conn;
  };
}

// Wraps one message in the single-change array that TDev::OnPacket takes.
TChangeArray Packet(const QByteArray& payload) {
  TChange c;
  c.Data = payload;
  return {c};
}

struct Launched {
  QString Program;
  QStringList Args;
};

class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest() : manager_(FastUpstream()) {}

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The conf directory must exist before the play list path is set inside it; writing into an
    // absent folder fails, as the missing-directory test shows.
    QDir(dir_.path()).mkdir(QStringLiteral("conf"));
    manager_.SetPlaylistPath(dir_.filePath(QStringLiteral("conf/listen.m3u")));
    manager_.Proxy().SetBindAddress(QStringLiteral("127.0.0.1"));
    // Only sub-position 0 has a stream; dev2_ maps to Site B on device2_ and every other device to
    // Site A on device_, which lets the move test tell the two apart.
    manager_.SetSourceLookup([this](const TDev& d) -> std::optional<TListenSource> {
      if (d.SubPos() != 0) return std::nullopt;
      return TListenSource{&d == &dev2_ ? QStringLiteral("Site B") : QStringLiteral("Site A"),
                           QStringLiteral("127.0.0.1"),
                           &d == &dev2_ ? device2_.Port() : device_.Port()};
    });
    // Both starters only record the launch and report success, so no real program runs; the
    // watched one calls its completion at once.
    manager_.SetProcessStarter([this](const QString& program, const QStringList& args) {
      launched_.push_back({program, args});
      return TLaunchResult{true, 0};
    });
    manager_.SetWatchedStarter(
        [this](const QString& program, const QStringList& args, QObject*, TLaunchDone done) {
          launched_.push_back({program, args});
          done({true, 0});
        });
    // A default association means none is registered, which the manager reports with the
    // 'Associated program for .m3u not found' info line.
    manager_.SetAssociationQuery([](const QString&) { return TFileAssociation{}; });
    config_.StreamPort = FreePort();
    manager_.ApplyConfig(config_);
  }

  QByteArray Playlist() const {
    QFile f(manager_.PlaylistPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Switches to `d` and lets its fake device answer with a good header.
  void Relay(TDev& d, FakeDevice& fake) {
    // Counting connections first makes the wait need a new one, so a fake that served an earlier
    // relay does not satisfy it; the request must end with its blank line before the header is
    // sent.
    const int before = fake.Connections();
    manager_.SwitchDevice(&d);
    ASSERT_TRUE(WaitUntil(
        [&] { return fake.Connections() > before && fake.Request().endsWith("\r\n\r\n"); }));
    fake.Send(kDeviceHeader);
    fake.SendAudio(600);
    ASSERT_TRUE(WaitUntil([&] { return manager_.ListenEnabled(); }));
  }

  QTemporaryDir dir_;
  FakeDevice device_, device2_;
  TDev dev_, dev2_;
  TConfigData config_;
  TAudioManager manager_;
  std::vector<Launched> launched_;
};

TEST_F(ManagerTest, RelaysTheDeviceAndOpensTheDefaultPlayer) {
  EXPECT_EQ(manager_.StatusText(), "Status:");
  EXPECT_EQ(manager_.DeviceText(), "Current Device:");
  Relay(dev_, device_);
  EXPECT_EQ(manager_.StatusText(), "Status: Connected");
  EXPECT_EQ(manager_.DeviceText(), "Current Device: Site A");
  // The external link points at the play list on the configured stream port, ended by CRLF.
  EXPECT_EQ(manager_.LinksText(),
            QStringLiteral("http://127.0.0.1:%1/listen.m3u\r\n").arg(config_.StreamPort));
  EXPECT_EQ(Playlist(), manager_.Proxy().BuildPlaylist().toLatin1());
  EXPECT_TRUE(Playlist().contains(":" + QByteArray::number(config_.StreamPort) + "\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return !launched_.empty(); }));
  // The default player is xdg-open, given only the play list file path.
  EXPECT_EQ(launched_[0].Program, "xdg-open");
  EXPECT_EQ(launched_[0].Args, QStringList{manager_.PlaylistPath()});
  EXPECT_TRUE(
      manager_.InfoLines().contains("Associated program for .m3u not found! Use External Link."));
  EXPECT_FALSE(manager_.Switching());
}

TEST_F(ManagerTest, ChosenPlayerGetsThePlaylistPathAlone) {
  config_.UseDefaultPlayer = false;
  // A path with a space is passed as the program itself, not split by a shell.
  config_.PlayerPath = QStringLiteral("/usr/bin/some player");
  manager_.ApplyConfig(config_);
  manager_.StartPlayer();
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0].Program, "/usr/bin/some player");
  EXPECT_EQ(launched_[0].Args, QStringList{manager_.PlaylistPath()});
}

TEST_F(ManagerTest, PlayerThatCannotStartAddsAssocError) {
  config_.UseDefaultPlayer = false;
  config_.PlayerPath.clear();
  manager_.ApplyConfig(config_);
  // The real detached starter with an empty path fails, which yields exactly one info line
  // starting with ASSOC ERROR.
  manager_.SetProcessStarter(StartDetached);
  manager_.StartPlayer();
  ASSERT_EQ(manager_.InfoLines().size(), 1);
  EXPECT_TRUE(manager_.InfoLines()[0].startsWith("ASSOC ERROR = "));
}

// xdg-open starts whether or not a player is registered for play lists; its exit status says
// which. A failing xdg-open first on PATH stands in for a desktop without one.
TEST_F(ManagerTest, DefaultPlayerThatFailsAddsAssocError) {
  const QString bin = dir_.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  QFile script(bin + QStringLiteral("/xdg-open"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script prints a message to stderr and exits with 3, the code the expected info line
  // carries.
  script.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // Prepending the temporary bin makes this script the first xdg-open found; PATH is restored
  // right after the wait and before any expectation, so a failed check cannot leave it changed.
  qputenv("PATH", QFile::encodeName(bin) + ":" + path);
  // The real watched starter replaces the recorder so the exit status reaches the manager.
  manager_.SetWatchedStarter(StartWatched);
  manager_.StartPlayer();
  const bool reported =
      WaitUntil([&] { return manager_.InfoLines().contains("ASSOC ERROR = 3"); }, 20000);
  qputenv("PATH", path);
  EXPECT_TRUE(reported) << manager_.InfoLines().join(u'|').toStdString();
  EXPECT_TRUE(
      manager_.InfoLines().contains("Associated program for .m3u not found! Use External Link."));
}

TEST_F(ManagerTest, TitleFollowsFrequencyAndPs) {
  Relay(dev_, device_);
  msg::Measurement m;
  // Frequency is in 10 kHz steps: 9810 × 10 kHz = 98.10 MHz, shown with two decimals.
  m.Frequency10kHz = 9810;
  dev_.OnPacket(Packet(msg::EncodeMeasurement(m)), 1);
  EXPECT_EQ(manager_.Title(), "Site A - FREQ: 98.10 MHz");
  msg::RdsPs ps;
  ps.Ps = "TESTFM  ";
  dev_.OnPacket(Packet(msg::EncodeRdsPs(ps)), 1);
  EXPECT_EQ(manager_.Title(), "Site A - FREQ: 98.10 MHz - PS: TESTFM  ");
  dev_.OnPacket(Packet(msg::EncodeMeasurement(m)), 1);  // same frequency: PS stays
  EXPECT_EQ(manager_.PsName(), "TESTFM  ");
  // A new frequency, 10450 → 104.50 MHz, drops the PS from the title.
  m.Frequency10kHz = 10450;
  dev_.OnPacket(Packet(msg::EncodeMeasurement(m)), 1);
  EXPECT_EQ(manager_.Title(), "Site A - FREQ: 104.50 MHz");
  // The title reaches players that ask for metadata.
  Player p;
  ASSERT_TRUE(p.Connect(quint16(config_.StreamPort)));
  // Icy-MetaData:1 asks for in-band metadata; the user agent is checked later among the info
  // lines.
  p.Send("GET / HTTP/1.0\r\nIcy-MetaData:1\r\nUser-Agent: TestPlayer/1.0\r\n\r\n");
  // Audio in small steps until the title arrives; the bound only ends a run that fails.
  for (int i = 0; i < 2000 && !p.Received().contains("StreamTitle='Site A - FREQ: 104.50 MHz';");
       ++i) {
    device_.SendAudio(1024);
    qvtest::Spin(10);
  }
  EXPECT_TRUE(p.Received().contains("StreamTitle='Site A - FREQ: 104.50 MHz';"));
  // The relay's own ICY header names the station QV7300 with genre Monitoring.
  EXPECT_TRUE(p.Received().contains("ICY-NAME:QV7300\r\nICY-GENRE:Monitoring\r\n"));
  EXPECT_TRUE(manager_.InfoLines().contains("User-Agent: TestPlayer/1.0"));
}

TEST_F(ManagerTest, ListeningToAnotherDeviceRewritesThePlaylistAndMoves) {
  Relay(dev_, device_);
  const QByteArray first = Playlist();
  Relay(dev2_, device2_);
  // The local port is unchanged, so the play list file stays byte for byte the same.
  EXPECT_EQ(Playlist(), first);
  EXPECT_EQ(manager_.DeviceText(), "Current Device: Site B");
  // The first fake device has either lost its client or seen no reconnect, meaning the relay left
  // it.
  EXPECT_TRUE(WaitUntil([&] { return !device_.HasClient() || device_.Connections() == 1; }));
  EXPECT_EQ(device2_.Request(), "GET /QV7300 HTTP/1.0\r\nIcy-MetaData:0\r\n\r\n");
}

TEST_F(ManagerTest, NewStreamPortRestartsTheRelayForTheSameDevice) {
  Relay(dev_, device_);
  // A different stream port with the same device must reconnect upstream, seen as a second
  // connection to the fake, and must rewrite the play list.
  config_.StreamPort = FreePort();
  manager_.ApplyConfig(config_);
  EXPECT_EQ(manager_.CurrentDevice(), &dev_);
  ASSERT_TRUE(WaitUntil(
      [&] { return device_.Connections() == 2 && device_.Request().endsWith("\r\n\r\n"); }));
  EXPECT_TRUE(Playlist().contains(":" + QByteArray::number(config_.StreamPort) + "\r\n"));
  device_.Send(kDeviceHeader);
  device_.SendAudio(600);
  ASSERT_TRUE(WaitUntil([&] { return manager_.ListenEnabled(); }));
  EXPECT_EQ(manager_.Proxy().Server().Port(), config_.StreamPort);
}

TEST_F(ManagerTest, UnreachableStreamIsReported) {
  // The port comes from FreePort and has nothing listening on it; the lookup sends every device
  // there.
  const quint16 closed = FreePort();
  manager_.SetSourceLookup([closed](const TDev&) {
    return std::optional<TListenSource>(
        TListenSource{QStringLiteral("Site C"), QStringLiteral("127.0.0.1"), closed});
  });
  manager_.SwitchDevice(&dev_);
  ASSERT_TRUE(WaitUntil(
      [&] { return manager_.InfoLines().contains("Main Stream: Unable to Connect!!!"); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return manager_.StatusText() == "Status: Stopped"; }));
  EXPECT_FALSE(manager_.ListenEnabled());
}

TEST_F(ManagerTest, DeviceDisconnectReturnsToNoDevice) {
  Relay(dev_, device_);
  // A disconnect action clears the current device and removes every action and packet handler that
  // the manager had active on dev_.
  dev_.NotifyAction(daDisconnect);
  EXPECT_EQ(manager_.CurrentDevice(), nullptr);
  EXPECT_EQ(manager_.DeviceText(), "Current Device:");
  EXPECT_EQ(manager_.Title(), "");
  EXPECT_FALSE(manager_.ListenEnabled());
  EXPECT_EQ(dev_.ActionHandlers().ActiveCount(), 0u);
  EXPECT_EQ(dev_.PacketHandlers().ActiveCount(), 0u);
}

TEST_F(ManagerTest, UnwritablePlaylistStopsBeforeConnecting) {
  manager_.SetPlaylistPath(dir_.filePath(QStringLiteral("missing/listen.m3u")));
  QString error;
  QObject::connect(&manager_, &TAudioManager::ErrorRaised, [&](const QString& m) { error = m; });
  manager_.SwitchDevice(&dev_);
  ASSERT_TRUE(WaitUntil([&] { return !error.isEmpty(); }));
  EXPECT_TRUE(error.contains("missing/listen.m3u"));
  // The pause gives any wrongly started connection time to show up at the fake device.
  qvtest::Spin(200);
  EXPECT_EQ(device_.Connections(), 0);
}

TEST_F(ManagerTest, NoMemberDeviceLeavesTheRelayDisconnected) {
  // Sub-position 3 makes the lookup return nothing, so switching ends without a source.
  dev_.SetSubPos(3);
  manager_.SwitchDevice(&dev_);
  ASSERT_TRUE(WaitUntil([&] { return !manager_.Switching(); }));
  qvtest::Spin(200);
  EXPECT_EQ(device_.Connections(), 0);
  EXPECT_EQ(manager_.DeviceText(), "Current Device:");
}

TEST_F(ManagerTest, SettingsIsAnnouncedOncePerRequest) {
  QSignalSpy requested(&manager_, &TAudioManager::SettingsRequested);
  manager_.OpenSettings();
  EXPECT_EQ(requested.count(), 1);
}

TEST(ListenSource, AudioEndpointFromConfigBlock) {
  QByteArray config(17, '\0');
  config[9] = char(10);
  config[10] = char(1);
  config[11] = char(168);
  config[12] = char(192);
  config[13] = char(0xBC);
  config[14] = char(0x0B);  // 3004
  const auto e = AudioEndpointFromConfig(config);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Host, "192.168.1.10");
  EXPECT_EQ(e->Port, 3004);
  // A 16-byte block is too short and yields no endpoint.
  EXPECT_FALSE(AudioEndpointFromConfig(config.left(16)).has_value());
  EXPECT_FALSE(AudioEndpointFromConfig(QByteArray(17, '\0')).has_value());
}

}  // namespace
}  // namespace qv
