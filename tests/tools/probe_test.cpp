// qv7300ctl probe against the device simulator, run as a user would run it.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/ctl_run.h"
#include "tests/support/sim_process.h"

namespace {

using ProbeRun = qvtest::CtlRun;

// Prefixes the "probe" subcommand and runs qv7300ctl through RunCtl with 30000 as its limit. The
// default environment is the caller's own, so an inherited QV7300_PASSWORD stays visible unless a
// test passes an environment without it.
ProbeRun RunProbe(const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return qvtest::RunCtl(QStringList{QStringLiteral("probe")} + args, env, 30000);
}

class ProbeTest : public ::testing::Test {
 protected:
  // Writes "qv7300" plus a newline to a file in the temporary directory. With no --password, the
  // simulator grants that password, as the SimLogin RightPassword case shows. The refusal cases
  // below reuse this file and change only the simulator.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    passwordFile_ = dir_.filePath(QStringLiteral("pw"));
    QFile f(passwordFile_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("qv7300\n");
  }
  // Targets the data port the simulator reports, in the host:port form that probe takes as its
  // first argument.
  QString Endpoint(const qvtest::SimProcess& sim) const {
    return QStringLiteral("127.0.0.1:%1").arg(sim.device().DataPort);
  }
  QTemporaryDir dir_;
  QString passwordFile_;
};

// Runs a default simulator and a 4-second JSON probe. It then checks the whole opening exchange
// from the event stream: connection states, one granted login, device information, control, the RF
// threshold and a message tally.
TEST_F(ProbeTest, LogsInAndReportsTheOpeningExchange) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({})) << sim.error().toStdString();
  const ProbeRun run =
      RunProbe({Endpoint(sim), QStringLiteral("--password-file"), passwordFile_,
                QStringLiteral("--seconds"), QStringLiteral("4"), QStringLiteral("--json")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const auto states = run.Named(QStringLiteral("state"));
  ASSERT_FALSE(states.empty());
  // The first state event is value 5, "Connecting"; "Connected" only has to appear somewhere after
  // it.
  EXPECT_EQ(states.front().value(QStringLiteral("value")).toInt(), 5);
  EXPECT_EQ(states.front().value(QStringLiteral("text")).toString(), QStringLiteral("Connecting"));
  bool connected = false;
  for (const QJsonObject& s : states)
    connected |= s.value(QStringLiteral("text")).toString() == QStringLiteral("Connected");
  EXPECT_TRUE(connected);
  ASSERT_EQ(run.Named(QStringLiteral("login")).size(), 1u);
  EXPECT_EQ(run.Named(QStringLiteral("login"))[0].value(QStringLiteral("code")).toInt(), 2);
  ASSERT_EQ(run.Named(QStringLiteral("device-info")).size(), 1u);
  EXPECT_EQ(run.Named(QStringLiteral("device-info"))[0].value(QStringLiteral("version")).toString(),
            QStringLiteral("2.5.0"));
  EXPECT_EQ(run.Named(QStringLiteral("control-granted")).size(), 1u);
  ASSERT_EQ(run.Named(QStringLiteral("rf-threshold")).size(), 1u);
  EXPECT_EQ(run.Named(QStringLiteral("rf-threshold"))[0].value(QStringLiteral("dbuv")).toInt(), 25);
  // "counts" is keyed by message id as text; "14" is the measurement frame id used throughout the
  // simulator tests, and more than 10 should arrive in 4 seconds.
  const auto messages = run.Named(QStringLiteral("messages"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_GT(
      messages[0].value(QStringLiteral("counts")).toObject().value(QStringLiteral("14")).toInt(),
      10);
  // The messages tally is required to be the last event that probe emits.
  EXPECT_EQ(run.Events.back(), messages[0]);
  // The password from the file must not be echoed on stdout or stderr.
  EXPECT_FALSE(run.Out.contains("qv7300") || run.Err.contains("qv7300"));
}

// The reason reported is not always the wire code. A wrong password, which the simulator answers
// with code 3, is reported as reason 2, while the forced codes 4 to 7 come through as the same
// number. Each case starts a fresh simulator.
TEST_F(ProbeTest, ReportsEachRefusalWithItsReason) {
  struct Case {
    QStringList SimArgs;
    int Reason;
    const char* Text;
  };
  const Case cases[] = {
      {{QStringLiteral("--password"), QStringLiteral("other")}, 2, "Wrong Password"},
      {{QStringLiteral("--login-code"), QStringLiteral("4")}, 4, "GSM Session underway"},
      {{QStringLiteral("--login-code"), QStringLiteral("5")}, 5, "SNMP Session underway"},
      {{QStringLiteral("--login-code"), QStringLiteral("6")}, 6, "Unknown Reason"},
      {{QStringLiteral("--login-code"), QStringLiteral("7")},
       7,
       "Incorrect Authentication Sequence"},
  };
  for (const Case& c : cases) {
    qvtest::SimProcess sim;
    ASSERT_TRUE(sim.Start(c.SimArgs)) << sim.error().toStdString();
    const ProbeRun run =
        RunProbe({Endpoint(sim), QStringLiteral("--password-file"), passwordFile_,
                  QStringLiteral("--seconds"), QStringLiteral("10"), QStringLiteral("--json")});
    // Exit code 2 marks a refused login; stdout and stderr are printed so a failing case shows
    // what probe said.
    EXPECT_EQ(run.ExitCode, 2) << c.Text << "\n" << run.Out.toStdString() << run.Err.toStdString();
    const auto refused = run.Named(QStringLiteral("refused"));
    ASSERT_EQ(refused.size(), 1u) << c.Text;
    EXPECT_EQ(refused[0].value(QStringLiteral("reason")).toInt(), c.Reason);
    EXPECT_EQ(refused[0].value(QStringLiteral("text")).toString(), QString::fromLatin1(c.Text));
    EXPECT_TRUE(run.Named(QStringLiteral("control-granted")).empty());
    // After a refusal, the last state event has value 10 and no control-granted event appears.
    EXPECT_EQ(run.Named(QStringLiteral("state")).back().value(QStringLiteral("value")).toInt(), 10);
  }
}

// Takes the password from QV7300_PASSWORD instead of a file. An RF threshold of 0 makes the
// simulator report none (its threshold reply becomes 2A 00 00), so probe emits no rf-threshold
// event.
TEST_F(ProbeTest, PasswordFromTheEnvironmentAndNoThresholdEvent) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--rf-threshold"), QStringLiteral("0"),
                         QStringLiteral("--firmware"), QStringLiteral("2.4.1")}))
      << sim.error().toStdString();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QV7300_PASSWORD"), QStringLiteral("qv7300"));
  const ProbeRun run = RunProbe(
      {Endpoint(sim), QStringLiteral("--seconds"), QStringLiteral("4"), QStringLiteral("--json")},
      env);
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Named(QStringLiteral("control-granted")).size(), 1u);
  EXPECT_TRUE(run.Named(QStringLiteral("rf-threshold")).empty());
  EXPECT_EQ(run.Named(QStringLiteral("device-info"))[0].value(QStringLiteral("version")).toString(),
            QStringLiteral("2.4.1"));
}

TEST_F(ProbeTest, UnreachableDeviceAndBadArguments) {
  qvtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--refuse")})) << sim.error().toStdString();
  const ProbeRun run =
      RunProbe({Endpoint(sim), QStringLiteral("--password-file"), passwordFile_,
                QStringLiteral("--seconds"), QStringLiteral("2"), QStringLiteral("--json")});
  // Exit code 1 when the simulator refuses the connection; no login event, but the messages tally
  // is still printed.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Named(QStringLiteral("login")).empty());
  EXPECT_FALSE(run.Named(QStringLiteral("messages")).empty());

  // Without this removal, a password in the test runner's environment would satisfy the first case
  // below.
  QProcessEnvironment noPassword = QProcessEnvironment::systemEnvironment();
  noPassword.remove(QStringLiteral("QV7300_PASSWORD"));
  // Four invocations probe must reject with usage exit code 64 and a message on stderr: no
  // password at all, an address with no port, port 0, and a password file that does not exist.
  for (const QStringList& args :
       {QStringList{QStringLiteral("127.0.0.1:7300")},
        QStringList{QStringLiteral("nohost"), QStringLiteral("--password"), QStringLiteral("x")},
        QStringList{QStringLiteral("127.0.0.1:0"), QStringLiteral("--password"),
                    QStringLiteral("x")},
        QStringList{QStringLiteral("127.0.0.1:7300"), QStringLiteral("--password-file"),
                    dir_.filePath(QStringLiteral("missing"))}}) {
    const ProbeRun bad = RunProbe(args, noPassword);
    EXPECT_EQ(bad.ExitCode, 64) << args.join(u' ').toStdString();
    EXPECT_FALSE(bad.Err.isEmpty());
  }
}

}  // namespace
