/*
 * Tests reading a history file back through THistoryReader after writing it through THistoryStore
 * or a recorder. The cases cover which resolution a chart picks, how a day of rows shrinks to a
 * fixed point count, how two writes of one period merge, and reading events by site and time
 * range. They also cover finding sites by name, keeping expectations across readers, and the
 * errors for a missing file or bad arguments. SetUp opens the store and begins a transaction. Each
 * test must call Commit before it builds a reader on Path(), or before a recorder writes to the
 * same file.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "history/history_reader.h"
#include "history/history_store.h"
#include "history_test_support.h"

namespace {

using qv::THistoryResolution;
using qvtest::kT0;

// One day in milliseconds, 86,400,000; kMax serves as an open upper end of a time range.
constexpr int64_t kDay = 24 * 3600'000LL;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

class HistoryQueriesTest : public qvtest::HistoryFileTest {
 protected:
  // A failed open or begin aborts SetUp, so no test runs against a store that is half set up.
  void SetUp() override {
    ASSERT_TRUE(Store.Open(Path(), {}).Result.Ok());
    ASSERT_TRUE(Store.Begin().Ok());
  }
  // Commits what the test wrote so a reader sees it.
  void Commit() { ASSERT_TRUE(Store.Commit().Ok()); }

  // One row of `value` with Count 1. Each cell is filled as {min, mean, max}, so all three equal
  // `value`.
  void Write(THistoryResolution r, qv::THistorySeriesKey key, int64_t t, double value) {
    qv::THistoryRow row;
    row.TimeMs = t;
    row.Count = 1;
    row.Cells.fill({value, value, value});
    ASSERT_TRUE(Store.WriteRow(r, key, row).Ok());
  }
  // Rows of a site recorded like a round-robin archive up to `end`: the oldest and newest rows
  // of each resolution, which is all the choice of a resolution looks at.
  void WriteArchive(qv::THistorySeriesKey key, int64_t end, int64_t days10s, int64_t days1min,
                    int64_t days15min) {
    // The newest row of each resolution starts one period before `end` (10 s here, 60 s and 900 s
    // below), so it is the last whole period ending at `end`.
    Write(THistoryResolution::hr10s, key, end - days10s * kDay, 1);
    Write(THistoryResolution::hr10s, key, end - 10'000, 1);
    Write(THistoryResolution::hr1min, key, end - days1min * kDay, 1);
    Write(THistoryResolution::hr1min, key, end - 60'000, 1);
    Write(THistoryResolution::hr15min, key, end - days15min * kDay, 1);
    Write(THistoryResolution::hr15min, key, end - 900'000, 1);
  }

  qv::THistoryStore Store;
};

TEST_F(HistoryQueriesTest, ChartUsesTheFinestResolutionThatCoversTheRange) {
  const int64_t end = kT0 + 400 * kDay;
  // Site 1 keeps 7 days of 10 s rows, 90 days of 1 min rows and 365 days of 15 min rows.
  WriteArchive({1, 90'000}, end, 7, 90, 365);
  WriteArchive({2, 90'000}, end, 2, 2, 2);  // recording began two days ago
  Commit();
  struct Case {
    const char* Name;
    int Site;
    int64_t From;
    int64_t To;
    THistoryResolution Expected;
  };
  // 30 days of 10 s rows would be 259,200 rows, against 60,480 for a week, so the month moves to 1
  // min rows. On site 2 both the week and the month start before its first row, yet they get
  // different resolutions, so the range's length tells them apart here.
  const Case cases[] = {
      {"last hour", 1, end - 3600'000, end, THistoryResolution::hr10s},
      {"last week", 1, end - 7 * kDay, end, THistoryResolution::hr10s},
      {"last month: too many 10 s rows", 1, end - 30 * kDay, end, THistoryResolution::hr1min},
      {"last 90 days", 1, end - 90 * kDay, end, THistoryResolution::hr1min},
      {"last half year", 1, end - 182 * kDay, end, THistoryResolution::hr15min},
      {"a day a month ago: 10 s rows expired", 1, end - 30 * kDay, end - 29 * kDay,
       THistoryResolution::hr1min},
      {"a day 200 days ago", 1, end - 200 * kDay, end - 199 * kDay, THistoryResolution::hr15min},
      {"last month of a recording begun two days ago", 2, end - 30 * kDay, end,
       THistoryResolution::hr1min},
      {"last week of a recording begun two days ago", 2, end - 7 * kDay, end,
       THistoryResolution::hr10s},
  };
  qv::THistoryReader reader(Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto chosen = reader.ChartResolution({c.Site, 90'000}, c.From, c.To);
    ASSERT_TRUE(chosen.Ok()) << chosen.Result.Message.toStdString();
    EXPECT_EQ(chosen.Value, c.Expected);
  }
  // From equal to To is an empty range and is refused as BadRequest.
  EXPECT_EQ(reader.ChartResolution({1, 90'000}, end, end).Result.Status,
            qv::THistoryStatus::BadRequest);
}

// One day of 10 s rows is 8640 rows, with cells {10, 20, 30} everywhere except a single raised
// maximum in quantity 0.
TEST_F(HistoryQueriesTest, ChartOfADayKeepsAOneRowPeak) {
  const qv::THistorySeriesKey key{3, 101'700};
  for (int64_t t = kT0; t < kT0 + kDay; t += 10'000) {
    qv::THistoryRow row;
    row.TimeMs = t;
    row.Count = 500;
    row.Cells.fill({10, 20, 30});
    // 40,000,000 is a multiple of the 10,000 step, so exactly one row, number 4000, gets the peak.
    if (t == kT0 + 40'000'000) row.Cells[0].Max = 187.25;
    ASSERT_TRUE(Store.WriteRow(THistoryResolution::hr10s, key, row).Ok());
  }
  Commit();
  qv::THistoryReader reader(Path());
  // Quantity 0, one day, 640 points: each point spans 8640 / 640 = 13.5 rows, yet the 10 s
  // resolution is still chosen.
  const auto chart = reader.Chart(key, 0, kT0, kT0 + kDay, 640);
  ASSERT_TRUE(chart.Ok()) << chart.Result.Message.toStdString();
  EXPECT_EQ(chart.Value.Resolution, THistoryResolution::hr10s);
  EXPECT_EQ(chart.Value.Points.size(), 640u);
  int peaks = 0;
  for (const qv::THistoryPoint& p : chart.Value.Points) {
    peaks += p.Max == 187.25;
    EXPECT_EQ(p.Min, 10);
    EXPECT_EQ(p.Mean, 20);
  }
  // The peak survives in the Max of exactly one point and is neither lost nor repeated in a
  // neighbour. Min and Mean stay 10 and 20 because every other cell is equal.
  EXPECT_EQ(peaks, 1);
  // Another quantity of the same rows has no peak.
  for (const qv::THistoryPoint& p : reader.Chart(key, 1, kT0, kT0 + kDay, 640).Value.Points) {
    EXPECT_EQ(p.Max, 30);
  }
}

// Two programs recording one site's frequency (or a clock stepped back) write one period twice.
TEST_F(HistoryQueriesTest, RowsOfOnePeriodWrittenTwiceAreMerged) {
  // Both writes share one key, one resolution and one TimeMs, so the store gets the same period
  // twice.
  const qv::THistorySeriesKey key{5, 95'000};
  qv::THistoryRow first;
  first.TimeMs = kT0;
  first.Count = 100;
  first.Cells.fill({10, 20, 30});
  // The second row is copied from this one, so it keeps TimeMs and only its Count and cells
  // change.
  first.Cells[9] = {};  // no RDS in the first write
  qv::THistoryRow second = first;
  second.Count = 300;
  second.Cells.fill({5, 24, 28});
  ASSERT_TRUE(Store.WriteRow(THistoryResolution::hr10s, key, first).Ok());
  ASSERT_TRUE(Store.WriteRow(THistoryResolution::hr10s, key, second).Ok());
  Commit();
  qv::THistoryReader reader(Path());
  const auto rows = reader.Rows(key, 0, THistoryResolution::hr10s, 0, kMax);
  ASSERT_EQ(rows.Value.size(), 1u);
  // Merged quantity 0: the minimum of 10 and 5, a mean weighted by Count of (2000 + 7200) / 400 =
  // 23, the maximum of 30 and 28, and the counts summed to 400.
  EXPECT_EQ(rows.Value[0], (qv::THistoryPoint{kT0, 5, (20 * 100 + 24 * 300) / 400.0, 30, 400}));
  // Quantity 9 had an empty cell in the first write, so its merged min, mean and max are the
  // second write's 5, 24, 28, while Count is still the row's 400.
  EXPECT_EQ(reader.Rows(key, 9, THistoryResolution::hr10s, 0, kMax).Value.at(0),
            (qv::THistoryPoint{kT0, 5, 24, 28, 400}));
}

TEST_F(HistoryQueriesTest, EventsReadBackBySiteAndRangeInTimeOrder) {
  // Ends the transaction begun in SetUp before the recorder writes to the same file.
  Commit();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const qv::THistoryEvent events[] = {
      {kT0 + 5000, 7, QStringLiteral("Hill"), 98'100, QStringLiteral("carrier"),
       QStringLiteral("raised"), 12.5, 30},
      {kT0 + 1000, 8, QStringLiteral("Lake"), 0, QStringLiteral("busy"), QString(), nan, nan},
      {kT0 + 9000, 7, QStringLiteral("Hill"), 98'100, QStringLiteral("carrier"),
       QStringLiteral("cleared"), 36, 35},
      {kT0 + 9500, 7, QStringLiteral("Hill"), 98'100, QStringLiteral("carrier"),
       QStringLiteral("acknowledged"), nan, nan},
  };
  {
    // The recorder lives only in this block, so the reads below happen after it is destroyed.
    auto recorder = MakeRecorder();
    for (const qv::THistoryEvent& e : events) recorder->RecordEvent(e);
  }
  qv::THistoryReader reader(Path());
  const auto all = reader.Events(std::nullopt);
  ASSERT_TRUE(all.Ok()) << all.Result.Message.toStdString();
  ASSERT_EQ(all.Value.size(), 4u);
  EXPECT_EQ(all.Value[0].Kind, QStringLiteral("busy"));
  // NaN never compares equal, so this event is checked field by field and not against events[1].
  EXPECT_TRUE(std::isnan(all.Value[0].Value));
  EXPECT_EQ(all.Value[1], events[0]);
  EXPECT_EQ(all.Value[2], events[2]);
  // The result holds the events at kT0 + 5000 and kT0 + 9000 but not the one at kT0 + 9500, so
  // From is included and To is not.
  const auto hill = reader.Events(7, kT0 + 5000, kT0 + 9500);
  ASSERT_EQ(hill.Value.size(), 2u);
  EXPECT_EQ(hill.Value[0].State, QStringLiteral("raised"));
  EXPECT_EQ(hill.Value[1].State, QStringLiteral("cleared"));
  EXPECT_TRUE(reader.Events(9).Value.empty());
}

// Site 4 has two frequencies named Tower. Site 9 is a Tower on one frequency. Site 5 was renamed
// from Old name to Mast. Site 6 is a Tower only through an event.
TEST_F(HistoryQueriesTest, SitesNamedListsEveryIdOfARepeatedName) {
  ASSERT_TRUE(Store.WriteSeries({4, 88'000}, QStringLiteral("Tower"), kT0, kT0 + 10'000).Ok());
  ASSERT_TRUE(Store.WriteSeries({4, 104'300}, QStringLiteral("Tower"), kT0, kT0 + 10'000).Ok());
  ASSERT_TRUE(Store.WriteSeries({9, 95'000}, QStringLiteral("Tower"), kT0, kT0 + 20'000).Ok());
  ASSERT_TRUE(Store.WriteSeries({5, 95'000}, QStringLiteral("Old name"), kT0, kT0 + 10'000).Ok());
  ASSERT_TRUE(Store.WriteSeries({5, 95'000}, QStringLiteral("Mast"), kT0, kT0 + 20'000).Ok());
  ASSERT_TRUE(Store
                  .WriteEvent({kT0, 6, QStringLiteral("Tower"), 0, QStringLiteral("link"),
                               QStringLiteral("raised"), 0, 0})
                  .Ok());
  Commit();
  qv::THistoryReader reader(Path());
  const auto towers = reader.SitesNamed(QStringLiteral("Tower"));
  ASSERT_TRUE(towers.Ok());
  // Sites 4, 6 and 9 come back in id order. Site 6 has no frequencies because it was named only by
  // an event.
  ASSERT_EQ(towers.Value.size(), 3u);
  EXPECT_EQ(towers.Value[0].SiteId, 4);
  EXPECT_EQ(towers.Value[0].FrequenciesKHz, (std::vector<int>{88'000, 104'300}));
  EXPECT_EQ(towers.Value[1].SiteId, 6);
  EXPECT_TRUE(towers.Value[1].FrequenciesKHz.empty());
  EXPECT_EQ(towers.Value[2].SiteId, 9);
  EXPECT_EQ(towers.Value[2].LastMs, kT0 + 20'000);
  // The later WriteSeries of site 5 replaced its name, so the old name no longer finds it.
  EXPECT_TRUE(reader.SitesNamed(QStringLiteral("Old name")).Value.empty());
  EXPECT_EQ(reader.SitesNamed(QStringLiteral("Mast")).Value.at(0).SiteId, 5);
  // Four distinct site ids: 4, 5, 6 and 9.
  EXPECT_EQ(reader.Sites().Value.size(), 4u);
}

TEST_F(HistoryQueriesTest, ExpectationsOutliveTheProgramThatSetThem) {
  Commit();
  {
    auto recorder = MakeRecorder();
    recorder->RecordExpectation(7, 98'100, {true, false});
    // A second expectation for the same site and frequency replaces the first.
    recorder->RecordExpectation(7, 98'100, {true, true});
    recorder->RecordExpectation(7, 99'000, {false, true});
  }
  qv::THistoryReader reader(Path());
  EXPECT_EQ(reader.Expectation({7, 98'100}).Value, (qv::THistoryExpectation{true, true}));
  EXPECT_EQ(reader.Expectation({7, 99'000}).Value, (qv::THistoryExpectation{false, true}));
  // An unknown series is not an error: it is Ok with no value.
  const auto unknown = reader.Expectation({7, 100'000});
  EXPECT_TRUE(unknown.Ok());
  EXPECT_FALSE(unknown.Value.has_value());
  ASSERT_TRUE(reader.SetExpectation({7, 100'000}, {true, false}).Ok());
  // A new reader on the same file sees what SetExpectation stored.
  qv::THistoryReader another(Path());
  EXPECT_EQ(another.Expectation({7, 100'000}).Value, (qv::THistoryExpectation{true, false}));
}

TEST_F(HistoryQueriesTest, QueriesOfAMissingFileSayNotFoundAndCreateNothing) {
  const QString missing = Dir.filePath(QStringLiteral("none.sqlite"));
  qv::THistoryReader reader(missing);
  EXPECT_EQ(reader.Sites().Result.Status, qv::THistoryStatus::NotFound);
  EXPECT_EQ(reader.Chart({1, 1}, 0, 0, 1000, 100).Result.Status, qv::THistoryStatus::NotFound);
  EXPECT_FALSE(QFile::exists(missing));
  qv::THistoryReader good(Path());
  // Quantity 11 is refused as BadRequest on an existing file, as a chart of zero points is below.
  EXPECT_EQ(good.Rows({1, 1}, 11, THistoryResolution::hr10s, 0, 1).Result.Status,
            qv::THistoryStatus::BadRequest);
  EXPECT_EQ(good.Chart({1, 1}, 0, 0, 1000, 0).Result.Status, qv::THistoryStatus::BadRequest);
}

}  // namespace
