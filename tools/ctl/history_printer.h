// The output of qv7300ctl history: a site's rows and alarm events as text, JSON lines or CSV (CSV
// after a header line). Texts from the file reach the terminal escaped. Main thread; stdout.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/history_decimator.h"
#include "history/history_reader.h"
#include "history/history_types.h"

namespace qvctl {

enum class HistoryFormat { Text, Json, Csv };

// One period of a series: its frames and one cell per quantity printed, empty where the period
// has no value of it.
struct HistoryRow {
  int64_t Count = 0;
  std::vector<std::optional<qv::THistoryPoint>> Cells;
};

// "rf", "pilot", ... (kHistoryQuantityNames) and "10s", "1min", "15min".
QString HistoryQuantityName(int quantity);
QString HistoryResolutionName(qv::THistoryResolution r);
// "98.10 MHz"
QString MhzText(int kHz);

class HistoryPrinter {
 public:
  // `quantities` are indexes into kHistoryQuantityNames, in the order of a row's cells.
  HistoryPrinter(HistoryFormat format, const qv::THistorySite& site, std::vector<int> quantities);

  void RowsHeader() const;
  // Text only: the heading of a series' rows over [fromMs, toMs).
  void Series(int kHz, qv::THistoryResolution r, size_t rows, int64_t fromMs, int64_t toMs) const;
  // The row of the period that starts at `timeMs`.
  void Row(int kHz, qv::THistoryResolution r, int64_t timeMs, const HistoryRow& row) const;

  void EventsHeader() const;
  void Event(const qv::THistoryEvent& e) const;

 private:
  void RowJson(int kHz, qv::THistoryResolution r, int64_t timeMs, const HistoryRow& row) const;

  HistoryFormat Format_;
  qv::THistorySite Site_;
  std::vector<int> Quantities_;
};

}  // namespace qvctl
