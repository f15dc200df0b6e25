// The status port scanner and the device choice against simulated devices.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "fleet/group_device.h"
#include "fleet/group_device_choice.h"
#include "fleet/status_answer.h"
#include "fleet/status_port_scanner.h"
#include "link/conn_status.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// Pairs a simulated device's fleet keys with the result the scan must record for it. The index
// plus one is both the device id and the last digit of its serial.
struct Member {
  const char* FleetEntry;  // extra keys of the simulated device
  uint8_t Result;          // outcome of the scan with the acceptance rule
};

// Six devices whose status ports answer modes 0, 1 and 2, refuse, stay silent and close.
const Member kMembers[] = {
    {R"("statusMode": 2)", stDisconnected},
    {R"("statusMode": 1)", stConnected},
    {R"("faults": ["status-refuse"])", stUnableToConnect},
    {R"("statusMode": 0)", stConnected},
    {R"("faults": ["status-silent"])", stConnectTimeout},
    {R"("faults": ["status-close"])", stDisconnectedFromDevice},
};

class ScannerAgainstSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Writes a fleet file for the simulator: one site, and one device per kMembers entry with
    // serials SIM00001 to SIM00006.
    QByteArray fleet = R"({"sites": [{"name": "S", "x": 0, "y": 0}], "devices": [)";
    for (size_t i = 0; i < std::size(kMembers); ++i) {
      if (i) fleet += ',';
      fleet += QByteArray(R"({"site": "S", "serial": "SIM0000)") + QByteArray::number(int(i) + 1) +
               "\", " + kMembers[i].FleetEntry + "}";
    }
    fleet += "]}";
    const QString path = dir_.filePath(QStringLiteral("fleet.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fleet);
    f.close();
    // Each device's real status port is read back from sim_.device(i) after start-up, not taken
    // from the command line.
    ASSERT_TRUE(sim_.Start(
        {QStringLiteral("--fleet"), path, QStringLiteral("--port"), QStringLiteral("0")}))
        << sim_.error().toStdString();
    ASSERT_EQ(sim_.devices().size(), std::size(kMembers));
    // Device ids 1 to 6 follow kMembers order, so member index i is device i + 1.
    for (size_t i = 0; i < std::size(kMembers); ++i) {
      auto device = std::make_unique<TDevice>();
      device->Id = int32_t(i) + 1;
      device->Address = QStringLiteral("127.0.0.1");
      device->StatusPort = sim_.device(i).StatusPort;
      group_.Append(std::move(device));
    }
    scanner_.SetTimings(20, 600);
  }

  QTemporaryDir dir_;
  qvtest::SimProcess sim_;
  TGroupDevice group_;
  TStatusPortScanner scanner_;
};

TEST_F(ScannerAgainstSimulator, EachStatusPortGivesItsOutcome) {
  for (const auto& d : group_)
    scanner_.AddNode(d->Id, d->Address, QByteArrayLiteral("Status"), d->StatusPort);
  // AcceptStatusResponse decides whether an answer counts, and the results expected in kMembers
  // assume this rule.
  scanner_.OnResponse = [](const TTCPNode& node, bool& accept) {
    accept = AcceptStatusResponse(node);
  };
  scanner_.Start();
  // Scanning runs asynchronously, so the test polls until the scanner is idle again, within the
  // given wait limit.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return scanner_.State() == ssIdle; }, 15000));
  ASSERT_EQ(scanner_.NodeCount(), int(std::size(kMembers)));
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    // Nodes keep the order they were added in, which is the kMembers order.
    const TTCPNode& node = scanner_.Nodes()[i];
    EXPECT_EQ(node.Result, kMembers[i].Result) << "device " << i + 1;
    // Only the devices that answered have a status answer whose serial can be checked.
    if (kMembers[i].Result == stConnected || kMembers[i].Result == stDisconnected) {
      const auto answer = ParseStatusAnswer(node.Response);
      ASSERT_TRUE(answer) << "device " << i + 1;
      EXPECT_EQ(answer->Serial, QStringLiteral("SIM0000%1").arg(i + 1));
    }
  }
}

// Of the six devices, ChooseGroupDevice must report id 4, the one set to statusMode 0. Its first
// progress text must announce the start of discovery.
TEST_F(ScannerAgainstSimulator, ChoiceTakesTheIdleDeviceOverTheLogger) {
  std::vector<QString> progress;
  int32_t chosen = 0;
  bool done = false;
  ChooseGroupDevice(scanner_, group_,
                    {[&](const QString& text) { progress.push_back(text); },
                     [&](int32_t id) {
                       // The choice callback also sets the done flag that the wait below polls.
                       chosen = id;
                       done = true;
                     },
                     {}});
  ASSERT_TRUE(qvtest::WaitUntil([&] { return done; }, 15000));
  EXPECT_EQ(chosen, 4);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), QStringLiteral("Status Check: Discovery Start"));
}

}  // namespace
}  // namespace qv
