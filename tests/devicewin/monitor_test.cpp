// qv7300ctl monitor against the device simulator, run as a user would run it.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/devicewin/sim_site_fixture.h"

namespace {

using MonitorRun = qvtest::CtlRun;

// Each test starts the simulator through the SimSiteTest fixture and then runs the command-line
// tool's "monitor" command against it through Run.
class MonitorTest : public qvtest::SimSiteTest {
 protected:
  MonitorRun Monitor(const QStringList& args) { return Run("monitor", args); }
};

TEST_F(MonitorTest, ValuesRdsTuningAndSummary) {
  Start({"--frequency", "88.3"});
  // The simulator starts on 88.3 MHz and the monitor retunes to 104.5, so the last values entry
  // must report 104500 kHz.
  const MonitorRun run = Monitor({"--seconds", "9", "--tune", "104.5", "--json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString();
  EXPECT_FALSE(run.Out.contains("pw-never-shown"));
  const auto values = run.Named("values");
  ASSERT_GT(values.size(), 20u);
  const QJsonObject last = values.back();
  EXPECT_EQ(last.value("freqKHz").toInt(), 104500);
  for (const char* key : {"mpx", "mpxPos", "mpxNeg", "mpxMean", "mpxMin", "left", "right", "rf",
                          "pilot", "rds", "multipath"}) {
    EXPECT_TRUE(last.value(key).isDouble()) << key;
  }
  EXPECT_TRUE(last.value("stereo").toBool());
  EXPECT_TRUE(last.value("rdsPresent").toBool());
  bool radio1 = false;
  for (const QJsonObject& e : run.Named("rds")) {
    // The PS text is compared with its 8-character padding.
    radio1 = radio1 || (e.value("field") == "PS" && e.value("text") == "RADIO1  ");
  }
  EXPECT_TRUE(radio1);
  const auto summary = run.Named("summary");
  ASSERT_EQ(summary.size(), 1u);
  const QJsonObject rf = summary[0].value("rf").toObject();
  EXPECT_LE(rf.value("min").toDouble(), rf.value("mean").toDouble());
  EXPECT_LE(rf.value("mean").toDouble(), rf.value("max").toDouble());
  EXPECT_GT(rf.value("count").toInt(), 0);
  EXPECT_EQ(summary[0].value("overshootLimit").toDouble(), 75.0);
  // A 9-second run must report a measuring time below ten seconds.
  EXPECT_TRUE(summary[0].value("measureTime").toString().startsWith("00:00:0"));
}

TEST_F(MonitorTest, CsvHasAHeaderAndOneRowPerRefresh) {
  Start({});
  const MonitorRun run = Monitor({"--seconds", "5", "--csv"});
  ASSERT_EQ(run.ExitCode, 0);
  const QList<QByteArray> lines = run.Out.trimmed().split('\n');
  ASSERT_GT(lines.size(), 5);
  EXPECT_EQ(lines[0],
            "time,freqKHz,mpx,mpxPos,mpxNeg,mpxMean,mpxMin,left,right,rf,pilot,rds,multipath,"
            "stereo,rdsPresent");
  // The header has 15 columns, so every data row must have 14 commas.
  EXPECT_EQ(lines[1].count(','), 14);
}

TEST_F(MonitorTest, ExitStatusTellsBusyRefusedAndUnreachable) {
  Start({"--status-mode", "2"});
  // Each case stops the simulator and starts a new one with other options. The exit codes 3, 2 and
  // 1 belong to the busy, refused and unreachable cases, in the order the test name gives.
  EXPECT_EQ(Monitor({"--seconds", "20", "--json"}).ExitCode, 3);
  sim_.Stop();
  Start({"--login-code", "3"});
  const MonitorRun refused = Monitor({"--seconds", "20", "--json"});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Named("refused").size(), 1u);
  sim_.Stop();
  Start({"--refuse"});
  EXPECT_EQ(Monitor({"--seconds", "30", "--json"}).ExitCode, 1);
}

}  // namespace
