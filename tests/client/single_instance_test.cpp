// The single-instance guard across real processes: a second start hands over to the first and
// ends with status 0; a socket left by a killed program does not block the next start.
#include "client/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "tests/support/wait.h"

namespace qv {
namespace {

// Each test gets its own runtime folder through XDG_RUNTIME_DIR, so the helpers' sockets land in a
// temporary folder and tests cannot meet each other's instances.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
  }
  // Kills any helper still running, so a failed test leaves no process behind.
  void TearDown() override {
    for (auto& p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }

  // Starts the helper with instance `name`; it quits as the first after `restores` requests.
  QProcess* Start(const QString& name, int restores = 1) {
    // The fixture owns every process it starts; the raw pointer returned stays valid until the
    // test ends.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env_);
    p->setProgram(QStringLiteral(QV_SINGLE_INSTANCE_HELPER));
    p->setArguments({name, QString::number(restores)});
    p->start();
    processes_.push_back(std::move(p));
    return processes_.back().get();
  }
  // Waits until the helper has printed `line` (its output so far is kept in outputs_).
  bool WaitForLine(QProcess* p, const QByteArray& line) {
    return qvtest::WaitUntil(
        [&] {
          // Output read here is drained from the process, so it is kept in outputs_ and each line
          // is compared whole.
          outputs_[p] += p->readAllStandardOutput();
          return outputs_[p].split('\n').contains(line);
        },
        15000);
  }
  bool Ended(QProcess* p) {
    return qvtest::WaitUntil([&] { return p->state() == QProcess::NotRunning; }, 15000);
  }
  QString SocketPath(const QString& name) const { return QDir(runtime_.path()).filePath(name); }

  QTemporaryDir runtime_;
  QProcessEnvironment env_;
  std::vector<std::unique_ptr<QProcess>> processes_;
  std::map<QProcess*, QByteArray> outputs_;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverAndEndsWithZero) {
  QProcess* first = Start(QStringLiteral("QV7300CLZENTREL_ONEINSTANCE"));
  ASSERT_TRUE(WaitForLine(first, "first"));
  // The first instance's socket file is named after the instance in the runtime folder.
  EXPECT_TRUE(QFileInfo::exists(SocketPath(QStringLiteral("QV7300CLZENTREL_ONEINSTANCE"))));
  QProcess* second = Start(QStringLiteral("QV7300CLZENTREL_ONEINSTANCE"));
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  // The second helper prints only "second" and ends with status 0 without waiting.
  EXPECT_EQ(second->readAllStandardOutput(), QByteArray("second\n"));
  ASSERT_TRUE(WaitForLine(first, "restored"));
  ASSERT_TRUE(Ended(first));
  EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(SingleInstanceTest, EveryLaterStartBringsTheFirstToTheFront) {
  // With 3 restores the first helper ends only after three later starts have handed over.
  QProcess* first = Start(QStringLiteral("guard"), 3);
  ASSERT_TRUE(WaitForLine(first, "first"));
  for (int i = 0; i < 3; ++i) {
    QProcess* later = Start(QStringLiteral("guard"));
    ASSERT_TRUE(Ended(later));
    EXPECT_EQ(later->readAllStandardOutput(), QByteArray("second\n"));
  }
  ASSERT_TRUE(Ended(first));
  // Output already read by WaitForLine sits in outputs_, so it is joined with what is left to
  // read.
  EXPECT_EQ(outputs_[first] + first->readAllStandardOutput(),
            QByteArray("first\nrestored\nrestored\nrestored\n"));
}

TEST_F(SingleInstanceTest, SocketOfAKilledProgramDoesNotBlock) {
  QProcess* crashed = Start(QStringLiteral("guard"));
  ASSERT_TRUE(WaitForLine(crashed, "first"));
  ::kill(pid_t(crashed->processId()), SIGKILL);
  ASSERT_TRUE(Ended(crashed));
  // The stale socket must still exist, or the test would not prove that it does not block.
  ASSERT_TRUE(QFileInfo::exists(SocketPath(QStringLiteral("guard"))));  // left behind

  QProcess* next = Start(QStringLiteral("guard"));
  ASSERT_TRUE(WaitForLine(next, "first"));
  QProcess* later = Start(QStringLiteral("guard"));
  ASSERT_TRUE(Ended(later));
  EXPECT_EQ(later->readAllStandardOutput(), QByteArray("second\n"));
  ASSERT_TRUE(WaitForLine(next, "restored"));
}

TEST_F(SingleInstanceTest, OtherInstanceNamesRunSideBySide) {
  QProcess* a = Start(QStringLiteral("one"));
  QProcess* b = Start(QStringLiteral("two"));
  EXPECT_TRUE(WaitForLine(a, "first"));
  EXPECT_TRUE(WaitForLine(b, "first"));
}

// Six helpers start at once with 5 restores each, so whichever becomes first ends after the other
// five hand over.
TEST_F(SingleInstanceTest, SimultaneousStartsLeaveExactlyOneFirst) {
  std::vector<QProcess*> starts;
  for (int i = 0; i < 6; ++i) starts.push_back(Start(QStringLiteral("race"), 5));
  int first = 0;
  int second = 0;
  for (QProcess* p : starts) {
    ASSERT_TRUE(qvtest::WaitUntil(
        [&] {
          outputs_[p] += p->readAllStandardOutput();
          // A second helper prints only "second\n"; the first helper's output begins with
          // "first\n".
          return outputs_[p].startsWith("first\n") || outputs_[p] == "second\n";
        },
        15000));
    (outputs_[p].startsWith("first\n") ? first : second) += 1;
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 5);
}

// Without XDG_RUNTIME_DIR the socket goes in the temp folder with the user id appended, so
// different users do not share it.
TEST(SingleInstanceSocket, PerUserWithoutRuntimeFolder) {
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
  const QString path = SingleInstanceSocketPath(QStringLiteral("QV7300CLZENTREL_ONEINSTANCE"));
  // The variable is restored before the check, so a failing check does not leave it unset.
  if (!saved.isEmpty()) qputenv("XDG_RUNTIME_DIR", saved);
  EXPECT_EQ(path, QDir(QDir::tempPath())
                      .filePath(QStringLiteral("QV7300CLZENTREL_ONEINSTANCE-%1").arg(::getuid())));
}

TEST(SingleInstanceSocket, InTheRuntimeFolder) {
  QTemporaryDir runtime;
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  const QString path = SingleInstanceSocketPath(QStringLiteral("x"));
  if (saved.isEmpty()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", saved);
  }
  // With a runtime folder set, the socket is the instance name directly inside it.
  EXPECT_EQ(path, runtime.path() + QStringLiteral("/x"));
}

}  // namespace
}  // namespace qv
