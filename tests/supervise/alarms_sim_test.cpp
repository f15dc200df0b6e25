// A session against the simulator with scripted faults, as a user runs it:
// qv7300ctl monitor --alarms --history with short alarm times in the settings beside the
// directory. Each fault raises its alarm after its time on and clears it after its time off
// (overmodulation clears only once the minute it judges is clean again); a carrier that goes
// with everything else raises one alarm; the events reach the history file.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>

#include "history/history_reader.h"
#include "tests/devicewin/sim_site_fixture.h"

namespace qv {
namespace {

class AlarmsSimTest : public qvtest::SimSiteTest {
 protected:
  void Write(const QString& name, const QByteArray& text) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
};

TEST_F(AlarmsSimTest, ScriptedFaultsRaiseAndClearAtTheirTimesAndReachTheHistory) {
  // Seconds from the login. Everything the station sends goes with the carrier at 3 s.
  Write("timeline.txt",
        "3 rf 5\n3 pilot 0\n3 rdsPresent 0\n3 left -60\n3 right -60\n6 all reset\n"
        "9 multipath 40\n11 multipath reset\n"
        "13 left -60\n13 right -60\n15 all reset\n"
        "17 pilot 1\n19 pilot reset\n21 rds 0.2\n23 rds reset\n25 mpx 100\n");
  QByteArray ini = "[Alarms]\n";
  for (const char* kind :
       {"Carrier", "Overmodulation", "Pilot", "Rds", "Pi", "Ps", "Silence", "Multipath"})
    ini += QByteArray(kind) + "TimeOn=1\n" + kind + "TimeOff=1\n";
  Write("qv7300cl.ini", ini);
  Start({"--timeline", dir_.filePath("timeline.txt")});
  const QString history = dir_.filePath("history.sqlite");
  const qvtest::CtlRun run =
      Run("monitor", {"--seconds", "30", "--alarms", "--history", history, "--json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();

  const auto alarms = run.Named("alarm");
  std::vector<std::pair<QString, QString>> seen;
  for (const QJsonObject& e : alarms)
    seen.emplace_back(e.value("kind").toString(), e.value("state").toString());
  const std::vector<std::pair<QString, QString>> want = {
      {"carrier", "raised"},    {"carrier", "cleared"},      {"multipath", "raised"},
      {"multipath", "cleared"}, {"silence", "raised"},       {"silence", "cleared"},
      {"pilot", "raised"},      {"pilot", "cleared"},        {"rds", "raised"},
      {"rds", "cleared"},       {"overmodulation", "raised"}};
  ASSERT_EQ(seen, want) << run.Out.toStdString();

  // Each fault lasted 2 or 3 s: raised 1 s after it began, cleared 1 s after it ended.
  const auto at = [&](size_t i) { return alarms[i].value("timeMs").toInteger(); };
  for (const auto& [raised, lasted] : std::vector<std::pair<size_t, int64_t>>{
           {0, 3000}, {2, 2000}, {4, 2000}, {6, 2000}, {8, 2000}}) {
    EXPECT_NEAR(double(at(raised + 1) - at(raised)), double(lasted), 600.0) << raised;
  }
  EXPECT_EQ(alarms[0].value("value").toDouble(), 5.0);
  EXPECT_GT(alarms[0].value("threshold").toDouble(), 5.0);
  EXPECT_EQ(alarms[0].value("site").toString(), "Site 1");
  EXPECT_EQ(alarms[2].value("value").toDouble(), 40.0);

  THistoryReader reader(history);
  const auto events = reader.Events(std::nullopt);
  ASSERT_TRUE(events.Ok()) << events.Result.Message.toStdString();
  ASSERT_EQ(events.Value.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(events.Value[i].Kind, want[i].first);
    EXPECT_EQ(events.Value[i].State, want[i].second);
    EXPECT_EQ(events.Value[i].TimeMs, at(i));
  }
}

TEST_F(AlarmsSimTest, ASiteWhoseMembersAreAllInUseIsBusyNotALinkFault) {
  Start({"--status-mode", "2"});
  const qvtest::CtlRun run = Run("monitor", {"--seconds", "3", "--alarms", "--json"});
  const auto alarms = run.Named("alarm");
  ASSERT_EQ(alarms.size(), 1u) << run.Out.toStdString();
  EXPECT_EQ(alarms[0].value("kind").toString(), "link");
  EXPECT_EQ(alarms[0].value("state").toString(), "busy");
  EXPECT_TRUE(alarms[0].value("value").isNull());
}

TEST_F(AlarmsSimTest, ASiteNobodyAnswersForRaisesLink) {
  Start({"--status-refuse"});
  // The status check gives up after its 5 s limit.
  const qvtest::CtlRun run = Run("monitor", {"--seconds", "8", "--alarms", "--json"});
  const auto alarms = run.Named("alarm");
  ASSERT_EQ(alarms.size(), 1u) << run.Out.toStdString();
  EXPECT_EQ(alarms[0].value("kind").toString(), "link");
  EXPECT_EQ(alarms[0].value("state").toString(), "raised");
  EXPECT_EQ(alarms[0].value("detail").toString(), "no-answer");
}

}  // namespace
}  // namespace qv
