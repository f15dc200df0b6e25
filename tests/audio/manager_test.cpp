#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

const QByteArray kDeviceHeader = "ICY 200 OK\r\nicy-br:128\r\ncontent-type:audio/mpeg\r\n\r\n";

TConnFactory FastUpstream() {
  return [](bool silent) -> std::unique_ptr<TConnTCPfun> {
    auto conn = std::make_unique<TConnTCPfun>(silent);
    conn->SetRetryInterval(50);
    conn->SetIdleInterval(50);
    conn->SetMaxConnectAttempts(2);
    return conn;
  };
}

TChangeArray Packet(const QByteArray& payload) {
  TChange c;
  c.Data = payload;
  return {c};
}

struct Launched {
  QString program;
  QStringList args;
};

class Requests {
 public:
  void OnRequest(TAudioManager*, int code) { codes.push_back(code); }
  std::vector<int> codes;
};

class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest() : manager(FastUpstream()) {}

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("conf"));
    manager.SetPlaylistPath(dir.filePath(QStringLiteral("conf/listen.m3u")));
    manager.Proxy().SetBindAddress(QStringLiteral("127.0.0.1"));
    manager.SetSourceLookup([this](const TDev& d) -> std::optional<TListenSource> {
      if (d.SubPos() != 0) return std::nullopt;
      return TListenSource{&d == &dev2 ? QStringLiteral("Site B") : QStringLiteral("Site A"),
                           QStringLiteral("127.0.0.1"),
                           &d == &dev2 ? device2.Port() : device.Port()};
    });
    manager.SetProcessStarter([this](const QString& program, const QStringList& args) {
      launched.push_back({program, args});
      return TLaunchResult{true, 0};
    });
    manager.SetAssociationQuery([](const QString&) { return TFileAssociation{}; });
    config.StreamPort = FreePort();
    manager.ApplyConfig(config);
  }

  QByteArray Playlist() const {
    QFile f(manager.PlaylistPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Switches to `d` and lets its fake device answer with a good header.
  void Relay(TDev& d, FakeDevice& fake) {
    const int before = fake.Connections();
    manager.SwitchDevice(&d);
    ASSERT_TRUE(WaitUntil(
        [&] { return fake.Connections() > before && fake.Request().endsWith("\r\n\r\n"); }));
    fake.Send(kDeviceHeader);
    fake.SendAudio(600);
    ASSERT_TRUE(WaitUntil([&] { return manager.ListenEnabled(); }));
  }

  QTemporaryDir dir;
  FakeDevice device, device2;
  TDev dev, dev2;
  TConfigData config;
  TAudioManager manager;
  std::vector<Launched> launched;
};

TEST_F(ManagerTest, RelaysTheDeviceAndOpensTheDefaultPlayer) {
  EXPECT_EQ(manager.StatusText(), "Status:");
  EXPECT_EQ(manager.DeviceText(), "Current Device:");
  Relay(dev, device);
  EXPECT_EQ(manager.StatusText(), "Status: Connected");
  EXPECT_EQ(manager.DeviceText(), "Current Device: Site A");
  EXPECT_EQ(manager.LinksText(),
            QStringLiteral("http://127.0.0.1:%1/listen.m3u\r\n").arg(config.StreamPort));
  EXPECT_EQ(Playlist(), manager.Proxy().BuildPlaylist().toLatin1());
  EXPECT_TRUE(Playlist().contains(":" + QByteArray::number(config.StreamPort) + "\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return !launched.empty(); }));
  EXPECT_EQ(launched[0].program, "xdg-open");
  EXPECT_EQ(launched[0].args, QStringList{manager.PlaylistPath()});
  EXPECT_TRUE(
      manager.InfoLines().contains("Associated program for .m3u not found! Use External Link."));
  EXPECT_FALSE(manager.Switching());
}

TEST_F(ManagerTest, ChosenPlayerGetsThePlaylistPathAlone) {
  config.UseDefaultPlayer = false;
  config.PlayerPath = QStringLiteral("/usr/bin/some player");
  manager.ApplyConfig(config);
  manager.StartPlayer();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].program, "/usr/bin/some player");
  EXPECT_EQ(launched[0].args, QStringList{manager.PlaylistPath()});
}

TEST_F(ManagerTest, PlayerThatCannotStartAddsAssocError) {
  config.UseDefaultPlayer = false;
  config.PlayerPath.clear();
  manager.ApplyConfig(config);
  manager.SetProcessStarter(StartDetached);
  manager.StartPlayer();
  ASSERT_EQ(manager.InfoLines().size(), 1);
  EXPECT_TRUE(manager.InfoLines()[0].startsWith("ASSOC ERROR = "));
}

TEST_F(ManagerTest, TitleFollowsFrequencyAndPs) {
  Relay(dev, device);
  msg::Measurement m;
  m.frequency10kHz = 9810;
  dev.OnPacket(Packet(msg::EncodeMeasurement(m)), 1);
  EXPECT_EQ(manager.Title(), "Site A - FREQ: 98.10 MHz");
  msg::RdsPs ps;
  ps.ps = "TESTFM  ";
  dev.OnPacket(Packet(msg::EncodeRdsPs(ps)), 1);
  EXPECT_EQ(manager.Title(), "Site A - FREQ: 98.10 MHz - PS: TESTFM  ");
  dev.OnPacket(Packet(msg::EncodeMeasurement(m)), 1);  // same frequency: PS stays
  EXPECT_EQ(manager.PsName(), "TESTFM  ");
  m.frequency10kHz = 10450;
  dev.OnPacket(Packet(msg::EncodeMeasurement(m)), 1);
  EXPECT_EQ(manager.Title(), "Site A - FREQ: 104.50 MHz");
  // The title reaches players that ask for metadata.
  Player p;
  ASSERT_TRUE(p.Connect(quint16(config.StreamPort)));
  p.Send("GET / HTTP/1.0\r\nIcy-MetaData:1\r\nUser-Agent: TestPlayer/1.0\r\n\r\n");
  for (int i = 0; i < 20 && !p.Received().contains("StreamTitle='Site A - FREQ: 104.50 MHz';");
       ++i) {
    device.SendAudio(1024);
    qvtest::Spin(10);
  }
  EXPECT_TRUE(p.Received().contains("StreamTitle='Site A - FREQ: 104.50 MHz';"));
  EXPECT_TRUE(p.Received().contains("ICY-NAME:QV7300\r\nICY-GENRE:Monitoring\r\n"));
  EXPECT_TRUE(manager.InfoLines().contains("User-Agent: TestPlayer/1.0"));
}

TEST_F(ManagerTest, ListeningToAnotherDeviceRewritesThePlaylistAndMoves) {
  Relay(dev, device);
  const QByteArray first = Playlist();
  Relay(dev2, device2);
  EXPECT_EQ(Playlist(), first);
  EXPECT_EQ(manager.DeviceText(), "Current Device: Site B");
  EXPECT_TRUE(WaitUntil([&] { return !device.HasClient() || device.Connections() == 1; }));
  EXPECT_EQ(device2.Request(), "GET /QV7300 HTTP/1.0\r\nIcy-MetaData:0\r\n\r\n");
}

TEST_F(ManagerTest, NewStreamPortRestartsTheRelayForTheSameDevice) {
  Relay(dev, device);
  config.StreamPort = FreePort();
  manager.ApplyConfig(config);
  EXPECT_EQ(manager.CurrentDevice(), &dev);
  ASSERT_TRUE(WaitUntil(
      [&] { return device.Connections() == 2 && device.Request().endsWith("\r\n\r\n"); }));
  EXPECT_TRUE(Playlist().contains(":" + QByteArray::number(config.StreamPort) + "\r\n"));
  device.Send(kDeviceHeader);
  device.SendAudio(600);
  ASSERT_TRUE(WaitUntil([&] { return manager.ListenEnabled(); }));
  EXPECT_EQ(manager.Proxy().Server().Port(), config.StreamPort);
}

TEST_F(ManagerTest, UnreachableStreamIsReported) {
  const quint16 closed = FreePort();
  manager.SetSourceLookup([closed](const TDev&) {
    return std::optional<TListenSource>(
        TListenSource{QStringLiteral("Site C"), QStringLiteral("127.0.0.1"), closed});
  });
  manager.SwitchDevice(&dev);
  ASSERT_TRUE(WaitUntil(
      [&] { return manager.InfoLines().contains("Main Stream: Unable to Connect!!!"); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return manager.StatusText() == "Status: Stopped"; }));
  EXPECT_FALSE(manager.ListenEnabled());
}

TEST_F(ManagerTest, DeviceDisconnectReturnsToNoDevice) {
  Relay(dev, device);
  dev.NotifyAction(daDisconnect);
  EXPECT_EQ(manager.CurrentDevice(), nullptr);
  EXPECT_EQ(manager.DeviceText(), "Current Device:");
  EXPECT_EQ(manager.Title(), "");
  EXPECT_FALSE(manager.ListenEnabled());
  EXPECT_EQ(dev.ActionHandlers().ActiveCount(), 0u);
  EXPECT_EQ(dev.PacketHandlers().ActiveCount(), 0u);
}

TEST_F(ManagerTest, UnwritablePlaylistStopsBeforeConnecting) {
  manager.SetPlaylistPath(dir.filePath(QStringLiteral("missing/listen.m3u")));
  QString error;
  QObject::connect(&manager, &TAudioManager::ErrorRaised, [&](const QString& m) { error = m; });
  manager.SwitchDevice(&dev);
  ASSERT_TRUE(WaitUntil([&] { return !error.isEmpty(); }));
  EXPECT_TRUE(error.contains("missing/listen.m3u"));
  qvtest::Spin(200);
  EXPECT_EQ(device.Connections(), 0);
}

TEST_F(ManagerTest, NoMemberDeviceLeavesTheRelayDisconnected) {
  dev.SetSubPos(3);
  manager.SwitchDevice(&dev);
  ASSERT_TRUE(WaitUntil([&] { return !manager.Switching(); }));
  qvtest::Spin(200);
  EXPECT_EQ(device.Connections(), 0);
  EXPECT_EQ(manager.DeviceText(), "Current Device:");
}

TEST_F(ManagerTest, SettingsRequestGoesToEachHandlerOnce) {
  Requests r;
  manager.AddRequestHandler(&r, &Requests::OnRequest);
  manager.AddRequestHandler(&r, &Requests::OnRequest);
  manager.OpenSettings();
  EXPECT_EQ(r.codes, std::vector<int>{TAudioManager::kRequestSettings});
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
  EXPECT_FALSE(AudioEndpointFromConfig(config.left(16)).has_value());
  EXPECT_FALSE(AudioEndpointFromConfig(QByteArray(17, '\0')).has_value());
}

}  // namespace
}  // namespace qv
