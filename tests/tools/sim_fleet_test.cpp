// The simulator's fleet: ports, fleet files, the directory file it writes, the shipped demo fleet.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tests/tools/sim_client.h"

namespace qvtest {
namespace {

// Starts the simulator through SimProcess with command-line options or a fleet file and checks
// what it exposes: per-device ports laid out three apart from a base, a JSON directory file whose
// devices, groups and memberships mirror the live devices, per-device overrides from a fleet file,
// refusal of bad arguments, and a clean exit on terminate. ReadJson gives an empty object when the
// file cannot be opened or holds no JSON object, so a missing file shows up as failed size checks.
// The bad-argument and terminate tests run the binary named by QV_SIM directly with QProcess.
QJsonObject ReadJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

TEST(SimFleet, FixedPortsAreThreeApart) {
  // Another test may take one of the six ports between the probe and the start: try a few bases.
  SimProcess sim;
  // Stays 0 until a probe gives a base; after the loop it holds the base of the start that
  // succeeded.
  quint16 base = 0;
  // The loop ends as soon as a start produced devices, after at most five probes.
  for (int attempt = 0; attempt < 5 && sim.devices().empty(); ++attempt) {
    // Asks the system for a free port to use as the base, then releases it so the simulator can
    // bind it; the gap between close and start is what the retries cover.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    base = probe.serverPort();
    probe.close();
    // Two devices use six consecutive ports, base to base+5, so a base above 65529 would run past
    // port 65535; such a probe is skipped.
    if (base > 65535 - 6) continue;
    // A failed start is stopped before the next attempt.
    if (!sim.Start({QStringLiteral("--port"), QString::number(base), QStringLiteral("--devices"),
                    QStringLiteral("2")}))
      sim.Stop();
  }
  // If every attempt failed, this fails and prints the simulator's error.
  ASSERT_EQ(sim.devices().size(), 2u) << sim.error().toStdString();
  for (size_t i = 0; i < 2; ++i) {
    // Device i takes base+3i for data, +1 for status and +2 for audio: with base 40000, device 1
    // gets 40003, 40004 and 40005.
    EXPECT_EQ(sim.device(i).DataPort, base + 3 * i);
    EXPECT_EQ(sim.device(i).StatusPort, base + 3 * i + 1);
    EXPECT_EQ(sim.device(i).AudioPort, base + 3 * i + 2);
  }
  SimClient data;
  // base+3 is device 1's data port; connecting shows the announced port really listens.
  EXPECT_TRUE(data.Connect(quint16(base + 3)));
}

TEST(SimFleet, DirectoryFileDescribesTheDefaultFleet) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("directory.json"));
  SimProcess sim;
  ASSERT_TRUE(
      sim.Start({QStringLiteral("--devices"), QStringLiteral("3"), QStringLiteral("--password"),
                 QStringLiteral("s3cret-pw"), QStringLiteral("--write-directory"), path}))
      << sim.error().toStdString();
  struct stat st = {};
  // The directory holds the device password, so the file must be readable and writable by its
  // owner only, mode 0600.
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const QJsonObject root = ReadJson(path);
  const QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
  const QJsonArray groups = root.value(QStringLiteral("groups")).toArray();
  const QJsonArray memberships = root.value(QStringLiteral("memberships")).toArray();
  // The default fleet has one group and one membership per device, in device order.
  ASSERT_EQ(devices.size(), 3);
  ASSERT_EQ(groups.size(), 3);
  ASSERT_EQ(memberships.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QJsonObject d = devices.at(i).toObject();
    const SimDevice& live = sim.device(size_t(i));
    EXPECT_EQ(d.value(QStringLiteral("address")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.value(QStringLiteral("dataPort")).toInt(), live.DataPort);
    EXPECT_EQ(d.value(QStringLiteral("statusPort")).toInt(), live.StatusPort);
    EXPECT_EQ(d.value(QStringLiteral("serial")).toString(), live.Serial);
    EXPECT_EQ(d.value(QStringLiteral("password")).toString(), QStringLiteral("s3cret-pw"));
    const QJsonObject audio = d.value(QStringLiteral("audio")).toObject();
    EXPECT_EQ(audio.value(QStringLiteral("address")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(audio.value(QStringLiteral("port")).toInt(), live.AudioPort);
    const QJsonObject g = groups.at(i).toObject();
    // Default groups are named after the device's one-based position: Site 1, Site 2, Site 3.
    EXPECT_EQ(g.value(QStringLiteral("name")).toString(), QStringLiteral("Site %1").arg(i + 1));
    EXPECT_FALSE(g.value(QStringLiteral("presets")).toArray().isEmpty());
    const QJsonObject m = memberships.at(i).toObject();
    // Membership i joins group i and device i by their ids, which is how a reader links them.
    EXPECT_EQ(m.value(QStringLiteral("group")), g.value(QStringLiteral("id")));
    EXPECT_EQ(m.value(QStringLiteral("device")), d.value(QStringLiteral("id")));
  }
  // The password reaches the file but must not appear in the simulator's printed output.
  EXPECT_FALSE(sim.output().contains("s3cret-pw"));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("directory.json")});
}

TEST(SimFleet, FleetFileOverridesDefaultsPerDevice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fleetPath = dir.filePath(QStringLiteral("fleet.json"));
  const QString directoryPath = dir.filePath(QStringLiteral("directory.json"));
  {
    QFile f(fleetPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Device B also carries an unrecognised key; the start below must still succeed, so unknown
    // keys are not fatal.
    f.write(R"({"basePort": 1, "sites": [
      {"name": "Hill Site", "x": 120, "y": 80, "presets": [{"frequency": 10450, "ps": "RADIO1"}]},
      {"name": "Lake Site", "x": 300, "y": 210}],
     "devices": [
      {"site": "Hill Site", "name": "Hill A", "serial": "HILL0001", "password": "pw-a", "frequency": 99.1},
      {"site": "Hill Site", "name": "Hill B", "statusMode": 2, "frameSize": 60, "unknownKey": true},
      {"site": "Lake Site", "name": "Lake", "faults": ["status-close"], "loginCode": 5}]})");
  }
  SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--fleet"), fleetPath, QStringLiteral("--port"),
                         QStringLiteral("0"), QStringLiteral("--write-directory"), directoryPath,
                         QStringLiteral("--rate"), QStringLiteral("200")}))
      << sim.error().toStdString();
  ASSERT_EQ(sim.devices().size(), 3u);
  EXPECT_EQ(sim.device(0).Serial, QStringLiteral("HILL0001"));
  // A device without its own serial gets the default SIMnnnnn numbered by its one-based position,
  // so B, the second, is SIM00002.
  EXPECT_EQ(sim.device(1).Serial, QStringLiteral("SIM00002"));

  SimClient a;
  ASSERT_TRUE(a.Connect(sim.device(0).DataPort));
  // Once a device has its own password the default one is refused with 3, and its own gives 2.
  EXPECT_EQ(a.Login("qv7300"), 3);
  EXPECT_EQ(a.Login("pw-a"), 2);
  const auto frame = a.WaitFor(14);
  ASSERT_TRUE(frame);
  // Frequency 99.1 appears as a big-endian 16-bit value at byte 57 in hundredths: 99.1 gives 9910.
  EXPECT_EQ(BigEndianAt(*frame, 57, 2), 9910u);

  SimClient b;
  ASSERT_TRUE(b.Connect(sim.device(1).DataPort));
  ASSERT_EQ(b.Login("qv7300"), 2);
  const auto shortFrame = b.WaitFor(14);
  ASSERT_TRUE(shortFrame);
  // frameSize 60 from the fleet file shortens B's measurement frames to 60 bytes.
  EXPECT_EQ(shortFrame->size(), 60);

  SimClient lake;
  ASSERT_TRUE(lake.Connect(sim.device(2).DataPort));
  // loginCode 5 makes Lake answer the default password with 5 instead of 2.
  EXPECT_EQ(lake.Login("qv7300"), 5);

  const QJsonObject root = ReadJson(directoryPath);
  const QJsonArray groups = root.value(QStringLiteral("groups")).toArray();
  // Groups come from the two sites, not one per device.
  ASSERT_EQ(groups.size(), 2);
  const QJsonObject hill = groups.at(0).toObject();
  EXPECT_EQ(hill.value(QStringLiteral("name")).toString(), QStringLiteral("Hill Site"));
  EXPECT_EQ(hill.value(QStringLiteral("x")).toInt(), 120);
  EXPECT_EQ(hill.value(QStringLiteral("y")).toInt(), 80);
  EXPECT_EQ(
      hill.value(QStringLiteral("presets")).toArray().at(0).toObject().value(QStringLiteral("ps")),
      QStringLiteral("RADIO1"));
  // Both Hill devices must be members of the Hill Site group, counted by matching group id.
  int hillMembers = 0;
  for (const QJsonValue& m : root.value(QStringLiteral("memberships")).toArray())
    if (m.toObject().value(QStringLiteral("group")) == hill.value(QStringLiteral("id")))
      ++hillMembers;
  EXPECT_EQ(hillMembers, 2);
  const QJsonObject deviceA = root.value(QStringLiteral("devices")).toArray().at(0).toObject();
  EXPECT_EQ(deviceA.value(QStringLiteral("name")).toString(), QStringLiteral("Hill A"));
  EXPECT_EQ(deviceA.value(QStringLiteral("password")).toString(), QStringLiteral("pw-a"));
}

// Name labels the case in test names and failure output; Args go to the simulator as they stand.
struct BadArgsCase {
  const char* Name;
  QStringList Args;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const BadArgsCase& c, std::ostream* os) { *os << c.Name; }

class SimBadArgs : public ::testing::TestWithParam<BadArgsCase> {};

TEST_P(SimBadArgs, ExitsWithAnError) {
  QProcess p;
  p.start(qEnvironmentVariable("QV_SIM"), GetParam().Args);
  // A hang past five seconds fails the test, and the exit must be a normal one, not a crash.
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(p.exitCode(), 0);
  // ready is what the terminate test waits for, so its absence means the simulator never got as
  // far as listening.
  EXPECT_FALSE(p.readAllStandardOutput().contains("ready"));
}

// PortRange: two devices from base 65534 would need ports up to 65539, past 65535; MissingFleet
// points at a path that cannot exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimBadArgs,
    ::testing::Values(
        BadArgsCase{"FrameSize", {QStringLiteral("--port=0"), QStringLiteral("--frame-size=62")}},
        BadArgsCase{"Rate", {QStringLiteral("--port=0"), QStringLiteral("--rate=0")}},
        BadArgsCase{"LoginCode", {QStringLiteral("--port=0"), QStringLiteral("--login-code=256")}},
        BadArgsCase{"PortRange", {QStringLiteral("--port=65534"), QStringLiteral("--devices=2")}},
        BadArgsCase{"MissingFleet", {QStringLiteral("--fleet=/nonexistent/fleet.json")}},
        BadArgsCase{"UnknownOption", {QStringLiteral("--port=0"), QStringLiteral("--bogus")}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SimFleet, DemoFleetStarts) {
  SimProcess sim;
  // QV_DEMO_FLEET is a build-time path to the shipped demo fleet, which must start with 8 to 10
  // devices.
  ASSERT_TRUE(sim.Start({QStringLiteral("--fleet"), QStringLiteral(QV_DEMO_FLEET),
                         QStringLiteral("--port"), QStringLiteral("0")}))
      << sim.error().toStdString();
  EXPECT_GE(sim.devices().size(), 8u);
  EXPECT_LE(sim.devices().size(), 10u);
}

TEST(SimFleet, EndsCleanlyOnTerminate) {
  QProcess p;
  p.start(qEnvironmentVariable("QV_SIM"), {QStringLiteral("--port"), QStringLiteral("0")});
  ASSERT_TRUE(p.waitForStarted());
  QByteArray out;
  // Output is accumulated across polls because ready may come split over several reads.
  ASSERT_TRUE(WaitUntil([&] { return (out += p.readAllStandardOutput()).contains("ready"); }));
  // On Unix terminate sends SIGTERM; a normal exit with code 0 shows the simulator handles it
  // rather than being killed by the signal.
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
}  // namespace qvtest
