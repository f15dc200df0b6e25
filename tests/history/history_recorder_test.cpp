#include "history/history_recorder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QSignalSpy>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "history/history_reader.h"
#include "history_test_support.h"
#include "tests/support/wait.h"

namespace {

using qv::THistoryResolution;
using qvtest::kT0;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr int kSite = 12;
constexpr int kKHz = 98'100;

// Minimum, sum and maximum of one quantity over one period, computed from the samples.
struct Expected {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  double Sum = 0;
  int Count = 0;
  void Add(double v) {
    if (std::isnan(v)) return;
    Min = std::min(Min, v);
    Max = std::max(Max, v);
    Sum += v;
    ++Count;
  }
};

using ExpectedRows = std::map<int64_t, std::array<Expected, qv::kHistoryQuantityCount>>;

class HistoryRecorderTest : public qvtest::HistoryFileTest {};

// 31 minutes of frames at 50 per second from 3 s after a whole 15 minutes, random values; the
// RDS injection is missing for one whole minute, the multipath in one frame of 50 (a finer row
// weighs by its frames in a coarser mean, so these gaps leave every mean exact).
TEST_F(HistoryRecorderTest, PeriodsAndRollupsHoldMinimumMeanAndMaximumOfTheSamples) {
  std::array<ExpectedRows, qv::kHistoryResolutionCount> expected;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-60, 140);
  {
    auto recorder = MakeRecorder();
    for (int64_t t = kT0 + 3000; t < kT0 + 3000 + 31 * 60'000; t += 20) {
      qv::THistorySample sample = qvtest::Sample(t, kSite, kKHz, 0);
      for (double& v : sample.Values) v = value(random);
      if (t >= kT0 + 120'000 && t < kT0 + 180'000) sample.Values[9] = kNan;
      if ((t / 20) % 50 == 0) sample.Values[10] = kNan;
      recorder->Record(sample);
      for (THistoryResolution r : qv::kHistoryResolutions) {
        const int64_t start = t - t % qv::ResolutionPeriodMs(r);
        for (int q = 0; q < qv::kHistoryQuantityCount; ++q) {
          expected[static_cast<size_t>(r)][start][static_cast<size_t>(q)].Add(sample.Values[q]);
        }
      }
    }
    Now = kT0 + 3000 + 31 * 60'000;
  }

  qv::THistoryReader reader(Path());
  for (THistoryResolution r : qv::kHistoryResolutions) {
    for (int q = 0; q < qv::kHistoryQuantityCount; ++q) {
      SCOPED_TRACE(testing::Message() << "resolution " << static_cast<int>(r) << ", quantity "
                                      << qv::kHistoryQuantityNames[static_cast<size_t>(q)]);
      const auto rows = reader.Rows({kSite, kKHz}, q, r, 0, std::numeric_limits<int64_t>::max());
      ASSERT_TRUE(rows.Ok()) << rows.Result.Message.toStdString();
      size_t i = 0;
      for (const auto& [start, cells] : expected[static_cast<size_t>(r)]) {
        const Expected& e = cells[static_cast<size_t>(q)];
        if (e.Count == 0) continue;
        ASSERT_LT(i, rows.Value.size());
        const qv::THistoryPoint& p = rows.Value[i++];
        EXPECT_EQ(p.TimeMs, start);
        EXPECT_NEAR(p.Min, e.Min, 0.005);
        EXPECT_NEAR(p.Max, e.Max, 0.005);
        EXPECT_NEAR(p.Mean, e.Sum / e.Count, 0.011);
      }
      EXPECT_EQ(i, rows.Value.size());
    }
  }
  // 10 s periods hold 500 frames, a minute 3000; the first period began 3 s late.
  const auto rows = reader.Rows({kSite, kKHz}, 0, THistoryResolution::hr10s, kT0, kT0 + 20'000);
  ASSERT_EQ(rows.Value.size(), 2u);
  EXPECT_EQ(rows.Value[0].Count, 350);
  EXPECT_EQ(rows.Value[1].Count, 500);
  EXPECT_EQ(reader.Rows({kSite, kKHz}, 0, THistoryResolution::hr1min, kT0 + 60'000, kT0 + 120'000)
                .Value.at(0)
                .Count,
            3000);
}

TEST_F(HistoryRecorderTest, PeriodOfASiteThatFellSilentIsWrittenOnceItEnded) {
  auto recorder = MakeRecorder();
  recorder->Record(qvtest::Sample(kT0 + 1000, kSite, kKHz, 42.5));
  qv::THistoryReader reader(Path());
  const auto rowsNow = [&] {
    return reader.Rows({kSite, kKHz}, 7, THistoryResolution::hr10s, 0, kT0 + 60'000).Value;
  };
  // Not before the period ended: an event handed over afterwards arrives, the row does not.
  recorder->FinishEndedPeriods(kT0 + 9999);
  recorder->RecordEvent({kT0 + 9999, kSite, QStringLiteral("Site"), kKHz, QStringLiteral("rds"),
                         QStringLiteral("raised"), 0, 1});
  ASSERT_TRUE(qvtest::WaitUntil([&] { return reader.Events(kSite).Value.size() == 1; }));
  EXPECT_TRUE(rowsNow().empty());
  // The recorder's own timer finishes it once its clock has passed the period's end.
  Now = kT0 + 10'000;
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !rowsNow().empty(); }, 5000));
  EXPECT_EQ(rowsNow()[0], (qv::THistoryPoint{kT0, 42.5, 42.5, 42.5, 1}));
}

// Retention of 2 minutes, 10 minutes and an hour: three hours of one frame per second leave
// the rows from whole periods of the next coarser resolution on.
TEST_F(HistoryRecorderTest, RetentionRemovesExpiredRowsInWholeCoarserPeriods) {
  qv::THistoryRetention retention{2 * 60'000, 10 * 60'000, 60 * 60'000};
  auto recorder = MakeRecorder(retention, std::chrono::milliseconds(50));
  const int64_t end = kT0 + 3 * 3600'000 + 7 * 60'000 + 30'000;
  for (int64_t t = kT0; t < end; t += 1000) {
    Now = t;
    recorder->Record(qvtest::Sample(t, kSite, kKHz, 1));
  }
  Now = end;
  recorder->FinishEndedPeriods(end);

  const auto floorTo = [](int64_t t, int64_t period) { return t - t % period; };
  const int64_t cut10s = floorTo(end - 2 * 60'000, 60'000);
  const int64_t cut1min = floorTo(end - 10 * 60'000, 900'000);
  const int64_t cut15min = floorTo(end - 60 * 60'000, 900'000);
  const auto oldest = [&](const char* table) {
    return qvtest::QueryInt(Path(),
                            QStringLiteral("SELECT min(t) FROM %1").arg(QLatin1String(table)));
  };
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        return oldest("rows_10s") == cut10s && oldest("rows_1min") == cut1min &&
               oldest("rows_15min") == cut15min;
      },
      10'000));
  // Everything newer is still there, rolled up before the finer rows went.
  EXPECT_EQ(qvtest::QueryInt(Path(), QStringLiteral("SELECT count(*) FROM rows_1min")),
            (end - cut1min) / 60'000 + 1);
  EXPECT_EQ(qvtest::QueryInt(Path(), QStringLiteral("SELECT count(*) FROM rows_15min")),
            (end - cut15min) / 900'000 + 1);
}

// Recording onto a full disk: a tiny tmpfs (when this process may mount one) and the file's page
// limit, which makes SQLite fail the same way.
const QString kCountRows = QStringLiteral("SELECT count(*) FROM rows_10s");

class HistoryFullDiskTest : public qvtest::HistoryFileTest,
                            public testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    if (!Mounted.isEmpty()) umount(QFile::encodeName(Mounted).constData());
  }
  QString Mounted;
};

TEST_P(HistoryFullDiskTest, FullDiskStopsRecordingWithOneMessage) {
  const bool tmpfs = GetParam();
  QString path = Path();
  if (tmpfs) {
    const QString mount = Dir.filePath(QStringLiteral("tiny"));
    QDir().mkpath(mount);
    if (::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", 0, "size=192k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    Mounted = mount;
    path = mount + QStringLiteral("/history.sqlite");
  }
  {
    auto recorder = MakeRecorder({}, std::chrono::minutes(1), path, tmpfs ? 0 : 48);
    QSignalSpy stopped(recorder.get(), &qv::THistoryRecorder::recordingStopped);
    int64_t t = kT0;
    const auto recordPeriod = [&] {
      for (int site = 0; site < 100; ++site) recorder->Record(qvtest::Sample(t, site, kKHz, site));
      t += 10'000;
      Now = t;
      recorder->FinishEndedPeriods(t);
    };
    recordPeriod();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return qvtest::QueryInt(path, kCountRows) == 100; }));
    ASSERT_TRUE(qvtest::WaitUntil(
        [&] {
          recordPeriod();
          return !stopped.isEmpty();
        },
        30'000));
    for (int i = 0; i < 20; ++i) recordPeriod();
    qvtest::Spin(300);
    ASSERT_EQ(stopped.size(), 1);
    const auto reason = stopped.at(0).at(0).value<qv::THistoryResult>();
    EXPECT_EQ(reason.Status, qv::THistoryStatus::DiskFull);
    EXPECT_TRUE(reason.Message.contains(path)) << reason.Message.toStdString();
    EXPECT_TRUE(reason.Message.contains(QLatin1String("full"))) << reason.Message.toStdString();
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_EQ(recorder->StopReason().Status, qv::THistoryStatus::DiskFull);
  }
  // What was written before stays readable.
  qv::THistoryReader reader(path);
  const auto rows = reader.Rows({0, kKHz}, 0, THistoryResolution::hr10s, 0, kT0 + 10'000);
  EXPECT_TRUE(rows.Ok()) << rows.Result.Message.toStdString();
  EXPECT_EQ(rows.Value.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Medium, HistoryFullDiskTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tmpfs" : "PageLimit"; });

}  // namespace
