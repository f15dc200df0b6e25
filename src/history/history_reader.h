// Queries of a history file for charts, lists, exports and the alarm engine's expectations,
// over a connection of the reader's own. One reader per thread; every call reads the disk, so
// keep them off the user-interface thread. The file is opened at the first call (never created;
// a damaged or foreign one is reported, not moved). Times are ms since the epoch (UTC),
// frequencies kHz, values in the quantities' units; ranges are [from, to).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "history/history_decimator.h"
#include "history/history_result.h"
#include "history/history_store.h"
#include "history/history_types.h"
#include "history/sqlite_db.h"

namespace qv {

// A chart reads at most this many rows: the finest resolution that stays below it is chosen.
inline constexpr int64_t kHistoryChartRowLimit = 150'000;

struct THistoryChart {
  THistoryResolution Resolution = THistoryResolution::hr10s;
  std::vector<THistoryPoint> Points;  // at most one per pixel column, in time order
};

struct THistorySite {
  int SiteId = 0;
  QString Name;                     // the latest name recorded
  int64_t LastMs = 0;               // the latest row or event
  std::vector<int> FrequenciesKHz;  // ascending; empty for a site with only events
};

class THistoryReader {
 public:
  explicit THistoryReader(QString path, int busyTimeoutMs = 5000);
  ~THistoryReader();
  THistoryReader(const THistoryReader&) = delete;
  THistoryReader& operator=(const THistoryReader&) = delete;

  // `quantity` is an index into kHistoryQuantityNames. Rows without a value of the quantity are
  // left out.
  THistoryAnswer<std::vector<THistoryPoint>> Rows(THistorySeriesKey key, int quantity,
                                                  THistoryResolution resolution, int64_t fromMs,
                                                  int64_t toMs);
  // The finest resolution that covers the range in at most kHistoryChartRowLimit rows and whose
  // rows reach back to the range's start (or to the recording's start, if later); else 15 min.
  THistoryAnswer<THistoryResolution> ChartResolution(THistorySeriesKey key, int64_t fromMs,
                                                     int64_t toMs);
  // The rows of ChartResolution thinned to `widthPx` columns (1..kMaxHistoryChartWidth).
  THistoryAnswer<THistoryChart> Chart(THistorySeriesKey key, int quantity, int64_t fromMs,
                                      int64_t toMs, int widthPx);

  // Events in time order; nullopt site: every site.
  THistoryAnswer<std::vector<THistoryEvent>> Events(
      std::optional<int> siteId, int64_t fromMs = std::numeric_limits<int64_t>::min(),
      int64_t toMs = std::numeric_limits<int64_t>::max());
  // Every site recorded, by id.
  THistoryAnswer<std::vector<THistorySite>> Sites();
  // The sites whose latest name is `name` (exactly); several when names repeat.
  THistoryAnswer<std::vector<THistorySite>> SitesNamed(const QString& name);

  THistoryAnswer<std::optional<THistoryExpectation>> Expectation(THistorySeriesKey key);
  // Writes at once (waits for other writers up to the busy time-out).
  THistoryResult SetExpectation(THistorySeriesKey key, THistoryExpectation expectation);

 private:
  THistoryResult EnsureOpen();
  THistoryResult ForEachRow(THistorySeriesKey key, int quantity, THistoryResolution resolution,
                            int64_t fromMs, int64_t toMs,
                            const std::function<void(const THistoryPoint&)>& take);
  THistoryAnswer<std::optional<int64_t>> OldestRow(THistorySeriesKey key, THistoryResolution r);
  THistoryAnswer<std::vector<THistorySite>> ReadSites(const QString* name);

  QString Path_;
  int BusyTimeoutMs_;
  TSqliteDb Db_;
};

}  // namespace qv
