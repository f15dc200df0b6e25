// Starting a program and learning how it ended, as the audio manager does with xdg-open.
#include "audio/player_launch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <memory>
#include <optional>

#include "tests/support/wait.h"

namespace qv {
namespace {

TEST(StartWatched, ReportsHowTheProgramEnded) {
  struct Case {
    const char* Name;
    const char* Program;
    const char* Script;  // for sh -c; null: no arguments
    bool Ok;
    int Code;
  };
  // Exit codes 3 and 4 come back as the code with Ok false; a missing program reports
  // QProcess::FailedToStart, and a shell that kills itself with signal 9 reports
  // QProcess::Crashed.
  const Case cases[] = {
      {"exit 0", "sh", "exit 0", true, 0},
      {"no application", "sh", "exit 3", false, 3},
      {"application failed", "sh", "exit 4", false, 4},
      {"not installed", "/nonexistent/xdg-open", nullptr, false, int(QProcess::FailedToStart)},
      {"crashed", "sh", "kill -9 $$", false, int(QProcess::Crashed)},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh owner; the started process lives as its child and must be gone once
    // the result is in, with the callback run exactly once.
    QObject owner;
    int calls = 0;
    std::optional<TLaunchResult> result;
    const QStringList args =
        c.Script ? QStringList{QStringLiteral("-c"), QString::fromLatin1(c.Script)} : QStringList();
    StartWatched(QString::fromLatin1(c.Program), args, &owner, [&](TLaunchResult r) {
      ++calls;
      result = r;
    });
    ASSERT_TRUE(qvtest::WaitUntil([&] { return result.has_value(); }, 20000)) << c.Name;
    EXPECT_EQ(result->Ok, c.Ok) << c.Name;
    EXPECT_EQ(result->Code, c.Code) << c.Name;
    EXPECT_TRUE(qvtest::WaitUntil([&] { return owner.children().isEmpty(); })) << c.Name;
    EXPECT_EQ(calls, 1) << c.Name;
  }
}

TEST(StartWatched, OwnerDestroyedFirstEndsTheProgramWithoutReport) {
  bool called = false;
  auto owner = std::make_unique<QObject>();
  StartWatched(QStringLiteral("sleep"), {QStringLiteral("60")}, owner.get(),
               [&](TLaunchResult) { called = true; });
  auto* process = owner->findChild<QProcess*>();
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return process->state() == QProcess::Running; }, 20000));
  // The pid is read before the owner is destroyed, because destroying the owner takes the process
  // object with it.
  const qint64 pid = process->processId();
  // Destroying the owner ends the program without calling the callback.
  owner.reset();
  EXPECT_FALSE(called);
  // The program is gone and reaped: signal 0 only asks whether the process exists.
  EXPECT_EQ(::kill(pid_t(pid), 0), -1);
}

}  // namespace
}  // namespace qv
