// The history window's loader: answers come back on the caller's thread, a chart overtaken by a
// newer request is never delivered, and stopping joins the thread.
#include "gui/history/history_loader.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "tests/support/wait.h"
#include "tools/shots/history_sample.h"

namespace qvtest {
namespace {

constexpr int64_t kDayMs = 24 * 3600'000LL;

TEST(HistoryLoaderTest, OnlyTheNewestChartIsDeliveredAndStopJoins) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("history.sqlite"));
  qvshots::GeneratedHistory history;
  history.ToMs = QDateTime::currentMSecsSinceEpoch();
  history.FromMs = history.ToMs - 8 * kDayMs;
  ASSERT_TRUE(qvshots::WriteGeneratedHistory(path, history).Ok());
  const qv::THistorySeriesKey key{history.SiteId, history.FrequencyKHz};

  qv::THistoryLoader loader(path);
  QSignalSpy loaded(&loader, &qv::THistoryLoader::chartLoaded);
  // Requests faster than the reads: the first is being read, the middle one is overtaken.
  loader.LoadChart(key, 7, history.FromMs, history.ToMs, 800);
  loader.LoadChart(key, 7, history.ToMs - kDayMs, history.ToMs, 800);
  loader.LoadChart(key, 0, history.ToMs - 3600'000, history.ToMs, 600);
  EXPECT_TRUE(loader.Running());
  ASSERT_TRUE(WaitUntil([&] { return !loader.LoadingChart(); }, 20000));
  ASSERT_EQ(loaded.count(), 1);
  const auto reply = loaded.at(0).at(0).value<qv::THistoryReply>();
  EXPECT_EQ(reply.Request.Quantity, 0);
  EXPECT_EQ(reply.Request.WidthPx, 600);
  ASSERT_TRUE(reply.Result.Ok()) << reply.Result.Message.toStdString();
  EXPECT_EQ(reply.Chart.Resolution, qv::THistoryResolution::hr10s);
  EXPECT_EQ(reply.Chart.Points.size(), 360u);

  // A chart asked for just before stopping is never delivered, even after a restart.
  loader.LoadChart(key, 7, history.FromMs, history.ToMs, 800);
  loader.Stop();
  EXPECT_FALSE(loader.Running());
  EXPECT_FALSE(loader.LoadingChart());
  QSignalSpy frequencies(&loader, &qv::THistoryLoader::frequenciesLoaded);
  loader.LoadFrequencies(history.SiteId);
  ASSERT_TRUE(WaitUntil([&] { return frequencies.count() > 0; }, 20000));
  EXPECT_EQ(frequencies.at(0).at(0).value<qv::THistoryReply>().FrequenciesKHz,
            std::vector<int>{history.FrequencyKHz});
  EXPECT_EQ(loaded.count(), 1);
}

}  // namespace
}  // namespace qvtest
