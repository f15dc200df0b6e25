// Runs qv7300ctl's fleet subcommands as a child process against files and loopback status peers
// made here. The tool comes from the QV_CTL environment variable.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/fleet/status_peer.h"
#include "tests/support/wait.h"

namespace {

using qvtest::StatusPeer;

// Outcome of one tool run: ExitCode is -1 until Ctl fills it from the finished process.
struct CtlRun {
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

// Holds the tool's path and a temporary directory for the directory files the tests write; that
// directory goes away with the fixture.
class CtlFleetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With QV_CTL unset the path is empty, the start fails and Ctl's waitForStarted check reports
    // it.
    ctl_ = qEnvironmentVariable("QV_CTL");
    ASSERT_TRUE(dir_.isValid());
  }

  // Runs the tool while this thread keeps serving the peers' sockets.
  CtlRun Ctl(const QStringList& args) {
    QProcess process;
    process.start(ctl_, args);
    EXPECT_TRUE(process.waitForStarted());
    // Polling the process state instead of blocking in waitForFinished is what leaves this thread
    // free for the status peers; the wait gives up after 30 seconds.
    EXPECT_TRUE(qvtest::WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    // Output is read only after the tool has finished; QProcess keeps it buffered until then.
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
  }

  QString WriteDirectory(const QByteArray& json) {
    // The file name is fixed, so a second call in the same test overwrites the first file
    // (Truncate).
    const QString path = dir_.filePath("directory.json");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    file.close();
    // The finished file is limited to owner read and write.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }

  // A directory of one site, "Hill Site", whose devices have the given status ports.
  QString SiteWithStatusPorts(const QList<quint16>& ports) {
    QJsonArray devices, memberships;
    // Device i gets id i + 1 and membership id i + 100 in group 10, so ports {a, b} become devices
    // 1 and 2 in that order; all share loopback, data port 7300 and one password.
    for (int i = 0; i < ports.size(); ++i) {
      devices.append(QJsonObject{{"id", i + 1},
                                 {"address", "127.0.0.1"},
                                 {"dataPort", 7300},
                                 {"statusPort", ports[i]},
                                 {"password", "s3cret"}});
      memberships.append(QJsonObject{{"id", i + 100}, {"group", 10}, {"device", i + 1}});
    }
    const QJsonObject root{{"devices", devices},
                           {"groups", QJsonArray{QJsonObject{{"id", 10}, {"name", "Hill Site"}}}},
                           {"memberships", memberships}};
    return WriteDirectory(QJsonDocument(root).toJson());
  }

  QString ctl_;
  QTemporaryDir dir_;
};

TEST_F(CtlFleetTest, DirectoryListsGroupsWithoutPasswords) {
  const QString path = WriteDirectory(R"({
    "devices": [{"id": 1, "address": "127.0.0.1", "dataPort": 7300, "statusPort": 7301,
                 "name": "Main", "serial": "SN000001", "password": "s3cret",
                 "audio": {"address": "127.0.0.1", "port": 7302}}],
    "groups": [{"id": 10, "name": "Hill Site", "x": 120, "y": 80,
                "presets": [{"frequency": 10450, "ps": "RADIO1"},
                            {"frequency": 9810, "pi": "D3?2", "expectPs": "TOP 40",
                             "stereo": false, "rds": true}]}],
    "memberships": [{"id": 100, "group": 10, "device": 1}]})");
  // Runs the subcommand as text and as JSON; in neither form may stdout or stderr contain the
  // password.
  for (const bool json : {false, true}) {
    const CtlRun run =
        Ctl(json ? QStringList{"directory", path, "--json"} : QStringList{"directory", path});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_FALSE(run.Out.contains("s3cret"));
    EXPECT_FALSE(run.Err.contains("s3cret"));
    EXPECT_TRUE(run.Out.contains("Hill Site"));
    if (!json) continue;
    // JSON mode prints one line per group, and this directory has one group, so exactly one line.
    const QList<QByteArray> lines = run.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject group = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(group["id"].toInt(), 10);
    EXPECT_EQ(group["presets"][0]["ps"].toString(), QStringLiteral("RADIO1"));
    // A preset without pi must have no pi key at all, while the second preset's pi, expectPs,
    // stereo and rds come through.
    EXPECT_FALSE(group["presets"][0].toObject().contains("pi"));
    const QJsonObject expecting = group["presets"][1].toObject();
    EXPECT_EQ(expecting["pi"].toString(), QStringLiteral("D3?2"));
    EXPECT_EQ(expecting["expectPs"].toString(), QStringLiteral("TOP 40"));
    // The defaults given to toBool are the opposite of the expected values, so a missing key fails
    // the check.
    EXPECT_FALSE(expecting["stereo"].toBool(true));
    EXPECT_TRUE(expecting["rds"].toBool(false));
    const QJsonObject device = group["devices"][0].toObject();
    EXPECT_EQ(device["statusPort"].toInt(), 7301);
    EXPECT_EQ(device["audio"]["port"].toInt(), 7302);
    EXPECT_FALSE(device.contains("password"));
  }
}

// "x_y" is not a valid address, so the tool exits with 1 and names the bad record by array and
// index, without echoing its password.
TEST_F(CtlFleetTest, DirectoryReportsInvalidRecord) {
  const QString path =
      WriteDirectory(R"({"devices": [{"id": 1, "address": "x_y", "password": "s3cret"}]})");
  const CtlRun run = Ctl({"directory", path});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("devices[0]: address is not an IPv4 address or host name"))
      << run.Err.toStdString();
  EXPECT_FALSE(run.Err.contains("s3cret"));
}

TEST_F(CtlFleetTest, StatusPrintsOneLinePerPort) {
  StatusPeer idle(StatusPeer::kAnswer, StatusPeer::Answer(0));
  const quint16 closed = qvtest::ClosedPort();
  const QString idleTarget = QStringLiteral("127.0.0.1:%1").arg(idle.port());
  // Two targets name the same idle peer and a third a closed port; only two lines come out and the
  // peer counts one connection, so a repeated target is asked only once.
  const CtlRun run = Ctl({"status", idleTarget, idleTarget,
                          QStringLiteral("127.0.0.1:%1").arg(closed), "--limit", "300", "--json"});
  // The unreachable port makes the whole run exit with 1 even though the idle peer answered.
  EXPECT_EQ(run.ExitCode, 1);
  const QList<QByteArray> lines = run.Out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
  const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(first["address"].toString(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(first["port"].toInt(), idle.port());
  EXPECT_EQ(first["result"].toInt(), 7);
  EXPECT_EQ(first["mode"].toInt(), 0);
  EXPECT_EQ(first["serial"].toString(), QStringLiteral("SN000000"));
  const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
  EXPECT_EQ(second["result"].toInt(), 16);
  // The unreachable target has no mode, so the key is present but null.
  EXPECT_TRUE(second["mode"].isNull());
  EXPECT_EQ(idle.Connections, 1);
}

TEST_F(CtlFleetTest, StatusSucceedsWhenAllAnswerAndRefusesBadTargets) {
  // A single peer that answers gives exit 0 and a text line with mode number, mode name and
  // serial.
  StatusPeer busy(StatusPeer::kAnswer, StatusPeer::Answer(2));
  const CtlRun run = Ctl({"status", QStringLiteral("127.0.0.1:%1").arg(busy.port())});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.contains("mode 2 (Monitor Mode) serial SN000002")) << run.Out.toStdString();
  // Targets with no port, port 0, a port above 65535 or an underscore host each make the tool exit
  // with 1.
  for (const char* bad : {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:65536", "bad_host:1"})
    EXPECT_EQ(Ctl({"status", bad}).ExitCode, 1) << bad;
}

TEST_F(CtlFleetTest, ChooseTakesTheIdleDevice) {
  StatusPeer logger(StatusPeer::kAnswer, StatusPeer::Answer(1));
  StatusPeer idle(StatusPeer::kAnswer, StatusPeer::Answer(0));
  // The logger peer reports mode 1 and the idle peer mode 0; device 2 is the idle one because
  // SiteWithStatusPorts numbers devices from 1 in port order.
  const QString path = SiteWithStatusPorts({logger.port(), idle.port()});
  const CtlRun run = Ctl({"choose", "--directory", path, "--site", "Hill Site", "--json"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const QJsonObject result = QJsonDocument::fromJson(run.Out).object();
  EXPECT_EQ(result["site"].toString(), QStringLiteral("Hill Site"));
  EXPECT_EQ(result["chosen"].toInt(), 2);
}

TEST_F(CtlFleetTest, ChooseWithoutUsableDevice) {
  // One peer reports mode 3 and the other port is closed, so no device is chosen: exit 1 and -2 in
  // the JSON "chosen" field; an unknown site name also exits with 1.
  StatusPeer busy(StatusPeer::kAnswer, StatusPeer::Answer(3));
  const QString path = SiteWithStatusPorts({busy.port(), qvtest::ClosedPort()});
  const CtlRun run =
      Ctl({"choose", "--directory", path, "--site", "Hill Site", "--limit", "300", "--json"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(QJsonDocument::fromJson(run.Out)["chosen"].toInt(), -2);
  EXPECT_EQ(Ctl({"choose", "--directory", path, "--site", "Nowhere"}).ExitCode, 1);
}

}  // namespace
