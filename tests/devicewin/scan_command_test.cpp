// qv7300ctl scan against the device simulator, run as a user would run it.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "tests/devicewin/sim_site_fixture.h"

namespace {

using ScanRun = qvtest::CtlRun;

// Scan puts the scan command first and lets the fixture's Run add the directory file and site, so
// each test passes only the scan's own options.
class ScanCommandTest : public qvtest::SimSiteTest {
 protected:
  ScanRun Scan(const QStringList& args) { return Run("scan", args); }
};

// Two runs against one simulator tuned to 104.5 MHz: a JSON run with reference 30 that should
// report two stations, and a plain-text run with reference 60 that should report one.
TEST_F(ScanCommandTest, ReportsThePeaksAboveTheReferenceAndThePointCount) {
  Start({"--frequency", "104.5"});
  const ScanRun run =
      Scan({"--from", "95", "--to", "100", "--step", "10", "--ref", "30", "--json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString();
  // The fixture starts the simulator with this password, so it must appear nowhere in what the
  // command prints.
  EXPECT_FALSE(run.Out.contains("pw-never-shown"));
  const auto scan = run.Named("scan");
  ASSERT_EQ(scan.size(), 1u);
  // The MHz given on the command line come back in kHz: 95 becomes 95000.
  EXPECT_EQ(scan[0].value("fromKHz").toInt(), 95000);
  EXPECT_EQ(scan[0].value("toKHz").toInt(), 100000);
  EXPECT_EQ(scan[0].value("stepKHz").toInt(), 10);
  const auto peaks = run.Named("peak");
  ASSERT_EQ(peaks.size(), 2u) << run.Out.toStdString();  // 96.8 (71 dBuV) and 99.1 (45 dBuV)
  EXPECT_LE(std::abs(peaks[0].value("kHz").toInt() - 96800), 30);
  EXPECT_NEAR(peaks[0].value("level").toDouble(), 71.0, 3.0);
  EXPECT_LE(std::abs(peaks[1].value("kHz").toInt() - 99100), 30);
  EXPECT_NEAR(peaks[1].value("level").toDouble(), 45.0, 3.0);
  const auto points = run.Named("points");
  ASSERT_EQ(points.size(), 1u);
  // A 5000 kHz span in 10 kHz steps, counting both ends: 5000 / 10 + 1 = 501 points.
  EXPECT_EQ(points[0].value("count").toInt(), (100000 - 95000) / 10 + 1);
  EXPECT_TRUE(sim_.output().contains(R"("id":3,"hex":"0328d2")")) << "tuned back to 104.5 MHz";

  // At reference 60 only the 71 dBuV station near 96.8 MHz stays above it, so exactly one "peak
  // 96." line is expected. The expected count at step 15 is 5000 / 15 + 1 = 333 + 1 = 334 points.
  const ScanRun high = Scan({"--from", "95", "--to", "100", "--step", "15", "--ref", "60"});
  ASSERT_EQ(high.ExitCode, 0) << high.Out.toStdString();
  EXPECT_TRUE(high.Out.contains("scan 95.00 - 100.00 MHz, step 15 kHz\n"));
  EXPECT_EQ(high.Out.count("\npeak 96."), 1) << high.Out.toStdString();
  EXPECT_TRUE(high.Out.contains(QByteArray("\npoints ") + QByteArray::number(5000 / 15 + 1)));
}

// The exit status tells the outcome: 3 for a busy site, 64 for bad usage (step 20, or no --ref), 2
// for a refused login and 1 when no scan was made.
TEST_F(ScanCommandTest, ExitStatusTellsUsageBusyRefusedAndNoScan) {
  Start({"--status-mode", "2"});
  const QStringList scan{"--from", "87.5", "--to", "108", "--step", "10", "--ref", "30", "--json"};
  EXPECT_EQ(Scan(scan).ExitCode, 3);
  EXPECT_EQ(Scan({"--from", "87.5", "--to", "108", "--step", "20", "--ref", "30"}).ExitCode, 64);
  EXPECT_EQ(Scan({"--from", "87.5", "--to", "108", "--step", "10"}).ExitCode, 64);
  // Each fault needs a simulator started with other options. Start rewrites the same directory
  // file, so the next run finds the new one.
  sim_.Stop();
  Start({"--login-code", "3"});
  EXPECT_EQ(Scan(scan).ExitCode, 2);
  sim_.Stop();
  Start({"--silent-after", "2"});
  // The simulator goes silent after its --silent-after setting, so the scan gets no data. The run
  // reports a single no-scan record, no peaks and exit 1.
  const ScanRun silent = Scan(scan + QStringList{"--seconds", "6"});
  EXPECT_EQ(silent.ExitCode, 1) << silent.Out.toStdString();
  EXPECT_TRUE(silent.Named("peak").empty());
  EXPECT_EQ(silent.Named("no-scan").size(), 1u);
}

}  // namespace
