// The reading side of the history window, run on a thread of its own: a request (a chart with
// its events, the frequencies of a site, a CSV export) is answered with one reply. The worker
// owns its THistoryReader; it lives on the loader's thread and is called only there.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "history/history_reader.h"

namespace qv {

struct THistoryRequest {
  enum class TKind : uint8_t { Chart, Frequencies, Export };
  TKind Kind = TKind::Chart;
  uint64_t Serial = 0;  // set by the loader
  THistorySeriesKey Key;
  int Quantity = 0;  // index into kHistoryQuantityNames
  int64_t FromMs = 0;
  int64_t ToMs = 0;
  int WidthPx = 1;                                            // Chart
  THistoryResolution Resolution = THistoryResolution::hr10s;  // Export
  QString CsvFile;                                            // Export
};

struct THistoryReply {
  THistoryRequest Request;
  THistoryResult Result;
  THistoryChart Chart;                // Chart
  std::vector<THistoryEvent> Events;  // Chart: the site's and the frequency's events
  std::vector<int> FrequenciesKHz;    // Frequencies, ascending
  int64_t RowsWritten = 0;            // Export
};

class THistoryWorker : public QObject {
  Q_OBJECT

 public:
  explicit THistoryWorker(const QString& path) : reader_(path) {}

  void Serve(const THistoryRequest& request);

 Q_SIGNALS:
  void Served(const qv::THistoryReply& reply);

 private:
  void ReadChart(THistoryReply& reply);
  void ReadFrequencies(THistoryReply& reply);
  void Export(THistoryReply& reply);

  THistoryReader reader_;
};

}  // namespace qv
