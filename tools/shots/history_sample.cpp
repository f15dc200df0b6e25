/*
 * Writes a sample history file: one 10 s row every 10 s from the start (rounded down to a quarter
 * hour) up to the end, then the series record, then the given events, all in one transaction.
 * After the commit it rolls the rows up into 1-minute and then 15-minute rows. The first failing
 * store call stops the chain, and its result is returned.
 */
#include "tools/shots/history_sample.h"

#include <cmath>

#include "history/history_store.h"

namespace qvshots {
namespace {

constexpr int64_t kDayMs = 24 * 3600'000LL;
constexpr int64_t kRowMs = 10'000;
constexpr int64_t kQuarterMs = 900'000;

// Every cell gets minimum, mean and maximum as mean-1, mean and mean+1, or mean+20 in a spike row.
qv::THistoryRow Row(int64_t t) {
  qv::THistoryRow row;
  row.TimeMs = t;
  row.Count = 500;
  const double mean = GeneratedMean(t);
  row.Cells.fill({mean - 1, mean, mean + (GeneratedSpike(t) ? 20 : 1)});
  return row;
}

// Repeats each resolution's step until the store clears `more`. The 1-minute pass runs before the
// 15-minute one, and an error ends both passes.
qv::THistoryResult RollUp(qv::THistoryStore& store, qv::THistorySeriesKey key) {
  for (qv::THistoryResolution r :
       {qv::THistoryResolution::hr1min, qv::THistoryResolution::hr15min}) {
    for (bool more = true; more;) {
      if (qv::THistoryResult step = store.RollUpStep(key, r, more); !step.Ok()) return step;
    }
  }
  return {};
}

}  // namespace

double GeneratedMean(int64_t t) {
  // Sine over the time of day. At 6 h the mean is 50+10 = 60, and at 18 h it is 40.
  return 50 + 10 * std::sin(2 * M_PI * double(t % kDayMs) / double(kDayMs));
}

// Rows start on multiples of 10 000 ms because the start is a multiple of 900 000. So every 6-hour
// boundary in the range gets its own row.
bool GeneratedSpike(int64_t t) { return t % (6 * 3600'000LL) == 0; }

qv::THistoryResult WriteGeneratedHistory(const QString& path, const GeneratedHistory& history) {
  qv::THistoryStore store;
  qv::THistoryResult r = store.Open(path, {}).Result;
  const qv::THistorySeriesKey key{history.SiteId, history.FrequencyKHz};
  // For example, a start of 1 000 000 becomes 900 000. The end is not rounded, and no row starts
  // at or after it.
  const int64_t from = history.FromMs - history.FromMs % kQuarterMs;
  if (r.Ok()) r = store.Begin();
  for (int64_t t = from; r.Ok() && t < history.ToMs; t += kRowMs) {
    r = store.WriteRow(qv::THistoryResolution::hr10s, key, Row(t));
  }
  if (r.Ok()) r = store.WriteSeries(key, history.SiteName, from, history.ToMs);
  for (size_t i = 0; r.Ok() && i < history.Events.size(); ++i)
    r = store.WriteEvent(history.Events[i]);
  if (r.Ok()) r = store.Commit();
  return r.Ok() ? RollUp(store, key) : r;
}

}  // namespace qvshots
