// The reading side of the history window, run on a thread of its own: a request (a chart with
// its events, the frequencies of a site, a CSV export) is answered with one reply. The worker
// owns its THistoryReader; it lives on the loader's thread and is called only there; the
// mailbox may be used from any thread.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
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

// Requests and replies between the loader's thread and the worker's, handed over under a mutex
// (Qt's queued calls only wake the other side and carry no data).
class THistoryMailbox {
 public:
  void PutRequest(THistoryRequest request);
  std::optional<THistoryRequest> TakeRequest();
  void PutReply(THistoryReply reply);
  std::vector<THistoryReply> TakeReplies();
  void Clear();

 private:
  std::mutex mutex_;
  std::deque<THistoryRequest> requests_;  // guarded by mutex_
  std::vector<THistoryReply> replies_;    // guarded by mutex_
};

class THistoryWorker : public QObject {
  Q_OBJECT

 public:
  // `mailbox` outlives the worker's thread.
  THistoryWorker(const QString& path, THistoryMailbox& mailbox)
      : reader_(path), mailbox_(mailbox) {}

  // Serves the oldest request waiting in the mailbox (one per call, so that a thread told to
  // quit stops after the request under way).
  Q_INVOKABLE void ServeOne();

 Q_SIGNALS:
  // A reply was put into the mailbox.
  void Served();

 private:
  THistoryReply Serve(const THistoryRequest& request);
  void ReadChart(THistoryReply& reply);
  void ReadFrequencies(THistoryReply& reply);
  void Export(THistoryReply& reply);

  THistoryReader reader_;
  THistoryMailbox& mailbox_;
};

}  // namespace qv
