/*
 * Fills a history store with synthetic 10 s rows for one site and frequency, writes the series
 * record and the given events in the same transaction, then rolls the rows up to 1 min and 15 min.
 * Each mean follows a daily sine of amplitude 10 around 50, with a spike every six hours, so tests
 * can predict stored values through GeneratedMean and GeneratedSpike.
 */
#include "tests/support/history_month.h"

#include <gtest/gtest.h>

#include <cmath>

#include "history/history_store.h"

namespace qvtest {
namespace {

constexpr int64_t kDayMs = 24 * 3600'000LL;
constexpr int64_t kRowMs = 10'000;
constexpr int64_t kQuarterMs = 900'000;

qv::THistoryRow Row(int64_t t) {
  qv::THistoryRow row;
  row.TimeMs = t;
  row.Count = 500;
  const double mean = GeneratedMean(t);
  // Every cell gets a minimum one below the mean and a maximum one above it, or 20 above on a
  // spike.
  row.Cells.fill({mean - 1, mean, mean + (GeneratedSpike(t) ? 20 : 1)});
  return row;
}

bool RollUp(qv::THistoryStore& store, qv::THistorySeriesKey key) {
  for (qv::THistoryResolution r : {qv::THistoryResolution::hr1min, qv::THistoryResolution::hr15min}) {
    // Steps at each resolution, 1 min before 15 min, while RollUpStep sets more; the first failed
    // step ends the roll-up with false.
    for (bool more = true; more;) {
      if (!store.RollUpStep(key, r, more).Ok()) return false;
    }
  }
  return true;
}

}  // namespace

double GeneratedMean(int64_t t) {
  return 50 + 10 * std::sin(2 * M_PI * double(t % kDayMs) / double(kDayMs));
}

bool GeneratedSpike(int64_t t) { return t % (6 * 3600'000LL) == 0; }

bool WriteGeneratedHistory(const QString& path, const GeneratedHistory& history) {
  qv::THistoryStore store;
  const qv::THistoryResult opened = store.Open(path, {}).Result;
  EXPECT_TRUE(opened.Ok()) << opened.Message.toStdString();
  if (!opened.Ok()) return false;
  const qv::THistorySeriesKey key{history.SiteId, history.FrequencyKHz};
  // The start is rounded down to a multiple of kQuarterMs, so FromMs 1'000'000 becomes 900'000.
  const int64_t from = history.FromMs - history.FromMs % kQuarterMs;
  bool ok = store.Begin().Ok();
  for (int64_t t = from; ok && t < history.ToMs; t += kRowMs) {
    ok = store.WriteRow(qv::THistoryResolution::hr10s, key, Row(t)).Ok();
  }
  ok = ok && store.WriteSeries(key, history.SiteName, from, history.ToMs).Ok();
  for (const qv::THistoryEvent& event : history.Events) ok = ok && store.WriteEvent(event).Ok();
  ok = ok && store.Commit().Ok() && RollUp(store, key);
  EXPECT_TRUE(ok) << "the generated history could not be written";
  return ok;
}

}  // namespace qvtest
