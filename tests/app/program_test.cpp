// qv7300cl as a user starts it: one program per configuration folder (a second start hands over
// and ends with status 0, a crashed one does not block the next), ended by a signal it saves as
// Exit does, and the one-line message without a display.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include "app/startup.h"
#include "client/single_instance.h"
#include "tests/support/wait.h"

namespace {

// Starts the program on Qt's offscreen platform so it runs without a display, keeping the rest of
// the test's environment.
QProcessEnvironment Offscreen() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The socket path comes from the temporary config folder, so each test's program gets its own
    // single-instance socket.
    socket_ = qv::SingleInstanceSocketPath(qv::InstanceNameFor(dir_.path()));
  }
  void TearDown() override {
    // Kills whatever still runs, so a failed assertion does not leave a program holding the
    // folder's socket.
    for (QProcess* p : {&first_, &second_}) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }
  void StartFirst() {
    first_.setProcessEnvironment(Offscreen());
    first_.start(QStringLiteral(QV_PROGRAM), {QStringLiteral("--conf"), dir_.path()});
    ASSERT_TRUE(first_.waitForStarted(5000));
    // The program counts as up only once a client can connect to its socket. Its stderr is shown
    // if that never happens within 20 s.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return Listening(); }, 20000))
        << first_.readAllStandardError().toStdString();
  }
  bool Listening() const {
    QLocalSocket probe;
    probe.connectToServer(socket_);
    // A fresh socket for each probe; connecting within 200 ms means a live server is listening.
    return probe.waitForConnected(200);
  }
  // The second start must end on its own with code 0 and a message that the program already runs,
  // while the first keeps running.
  void StartSecondAndExpectHandOver() {
    second_.setProcessEnvironment(Offscreen());
    second_.start(QStringLiteral(QV_PROGRAM), {QStringLiteral("--conf"), dir_.path()});
    ASSERT_TRUE(second_.waitForFinished(20000));
    EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second_.exitCode(), 0);
    EXPECT_TRUE(second_.readAllStandardError().contains("already runs"));
    EXPECT_EQ(first_.state(), QProcess::Running);
  }

  QTemporaryDir dir_;
  QString socket_;
  QProcess first_;
  QProcess second_;
};

TEST_F(ProgramTest, SecondStartHandsOverAndACrashDoesNotBlockTheNext) {
  StartFirst();
  StartSecondAndExpectHandOver();

  // A program killed outright leaves its socket behind; the next start takes over.
  first_.kill();
  ASSERT_TRUE(first_.waitForFinished(5000));
  // After the kill the socket file still exists but nothing listens. This is the stale case the
  // next start must take over.
  ASSERT_TRUE(QFile::exists(socket_));
  ASSERT_FALSE(Listening());
  StartFirst();
  StartSecondAndExpectHandOver();
}

TEST_F(ProgramTest, EndedByASignalItSavesItsWindowAndEndsNormally) {
  const QString ini = QDir(dir_.path()).filePath(QStringLiteral("qv7300cl.ini"));
  // Both signals must end the program with a normal exit and code 0, after it writes the
  // Application section, a width and a COL0 of 250, and it must leave the socket closed.
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // Removing the ini first proves that this run wrote it.
    QFile::remove(ini);
    StartFirst();
    ASSERT_EQ(::kill(pid_t(first_.processId()), signal), 0);
    ASSERT_TRUE(first_.waitForFinished(20000)) << "still running after the signal";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing saved";
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("[Application]")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("WIDTH=")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("COL0=250")) << saved.toStdString();
    EXPECT_FALSE(Listening());
  }
}

TEST_F(ProgramTest, WithoutADisplayOneLineSaysHowToRun) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With every display variable removed, the program must exit with 1 and write exactly one line
  // to stderr naming a way to run it.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  second_.setProcessEnvironment(env);
  second_.start(QStringLiteral(QV_PROGRAM), {QStringLiteral("--conf"), dir_.path()});
  ASSERT_TRUE(second_.waitForFinished(10000));
  EXPECT_EQ(second_.exitCode(), 1);
  const QByteArray err = second_.readAllStandardError();
  EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
  EXPECT_TRUE(err.contains("xvfb-run")) << err.toStdString();
}

// The help names the program on its usage line, whether asked for or shown after a wrong option.
TEST_F(ProgramTest, HelpNamesTheProgram) {
  struct Case {
    const char* Argument;
    int ExitCode;
    QProcess::ProcessChannel Channel;
  };
  // --help prints to stdout and exits 0. An unknown option prints the same usage to stderr and
  // exits 64.
  for (const Case& c : {Case{"--help", 0, QProcess::StandardOutput},
                        Case{"--no-such-option", 64, QProcess::StandardError}}) {
    QProcess program;
    program.setProcessEnvironment(Offscreen());
    program.start(QStringLiteral(QV_PROGRAM), {QString::fromLatin1(c.Argument)});
    ASSERT_TRUE(program.waitForFinished(10000)) << c.Argument;
    EXPECT_EQ(program.exitCode(), c.ExitCode) << c.Argument;
    program.setReadChannel(c.Channel);
    const QByteArray text = program.readAll();
    EXPECT_TRUE(text.contains("Usage: qv7300cl [options]\n"))
        << c.Argument << ": " << text.toStdString();
    // The usage line must carry the program's own name, not a generic placeholder.
    EXPECT_FALSE(text.contains("executable_name")) << c.Argument;
  }
}

}  // namespace
