// Recorders in child processes: killed at a random moment, and two at once on one file.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <random>

#include "history/history_open.h"
#include "history/history_reader.h"
#include "history_test_support.h"
#include "tests/support/wait.h"

namespace {

constexpr int64_t kChildStartMs = 1'765'000'020'000;  // as in record_child.cpp
constexpr int kKHz = 87'500;

class HistoryProcessTest : public qvtest::HistoryFileTest {
 protected:
  // Starts the child recording `seconds` of frames (0: until killed) at `speed` times real time.
  std::unique_ptr<QProcess> StartChild(int site, int series, int seconds, int speed) {
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QStringLiteral(QV_HISTORY_CHILD),
                 {Path(), QString::number(site), QString::number(series), QString::number(seconds),
                  QString::number(speed)});
    EXPECT_TRUE(child->waitForStarted());
    return child;
  }
};

// The time of the latest whole "fed" line in `output`, or 0.
int64_t LatestFed(const QByteArray& output) {
  const QList<QByteArray> lines = output.split('\n');
  for (auto it = lines.rbegin() + 1; it < lines.rend(); ++it) {
    if (it->startsWith("fed ")) return it->mid(4).toLongLong();
  }
  return 0;
}

TEST_F(HistoryProcessTest, KillLosesAtMostTheLastPeriodsAndNeverTheFile) {
  auto child = StartChild(3, 1, 0, 4);
  QByteArray output;
  std::mt19937 random(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
  // Killed somewhere after a little over three periods, at a moment that differs per run.
  const int64_t killAfter =
      kChildStartMs + 31'000 + std::uniform_int_distribution<int64_t>(0, 10'000)(random);
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        output += child->readAllStandardOutput();
        return LatestFed(output) >= killAfter;
      },
      30'000));
  ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
  ASSERT_TRUE(child->waitForFinished());
  output += child->readAllStandardOutput();
  const int64_t fed = LatestFed(output);
  EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);

  {
    qv::TSqliteDb db;
    const qv::THistoryOpened opened = qv::OpenHistoryFile(db, Path(), {});
    ASSERT_TRUE(opened.Result.Ok()) << opened.Result.Message.toStdString();
    EXPECT_TRUE(opened.MovedAsideTo.isEmpty());
  }
  EXPECT_EQ(qvtest::QueryText(Path(), QStringLiteral("PRAGMA integrity_check")),
            QStringLiteral("ok"));
  const auto newest = qvtest::QueryInt(Path(), QStringLiteral("SELECT max(t) FROM rows_10s"));
  ASSERT_TRUE(newest.has_value());
  // Only the period being summed is lost: the newest row's period ends at most 10 s before the
  // last frame fed, plus 4 s of the child's time (1 s of real time) for the writer to commit.
  EXPECT_GE(*newest + 10'000, fed - 10'000 - 4'000) << "fed " << fed << ", newest " << *newest;
  EXPECT_EQ(qvtest::QueryInt(Path(), QStringLiteral("SELECT min(t) FROM rows_10s")), kChildStartMs);
}

TEST_F(HistoryProcessTest, TwoProgramsRecordIntoOneFileAtOnce) {
  // Two minutes of 20 frequencies each, at 20 times real time.
  auto first = StartChild(1, 20, 120, 20);
  auto second = StartChild(2, 20, 120, 20);
  for (QProcess* child : {first.get(), second.get()}) {
    ASSERT_TRUE(child->waitForFinished(60'000));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().right(300).toStdString();
  }
  qv::THistoryReader reader(Path());
  const auto sites = reader.Sites();
  ASSERT_TRUE(sites.Ok()) << sites.Result.Message.toStdString();
  ASSERT_EQ(sites.Value.size(), 2u);
  for (int site : {1, 2}) {
    SCOPED_TRACE(site);
    for (int s = 0; s < 20; ++s) {
      const qv::THistorySeriesKey key{site, kKHz + 100 * s};
      const auto rows10s = reader.Rows(key, 7, qv::THistoryResolution::hr10s, 0, INT64_MAX);
      ASSERT_EQ(rows10s.Value.size(), 12u);
      const auto rows1min = reader.Rows(key, 7, qv::THistoryResolution::hr1min, 0, INT64_MAX);
      ASSERT_EQ(rows1min.Value.size(), 2u);
      EXPECT_EQ(rows1min.Value[0].Count, 3000);
      // Values cycle through site * 10 + 0..6.
      EXPECT_EQ(rows1min.Value[1].Min, site * 10);
      EXPECT_EQ(rows1min.Value[1].Max, site * 10 + 6);
    }
  }
}

}  // namespace
