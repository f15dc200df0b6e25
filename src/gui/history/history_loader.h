// The history window's reads, off the user-interface thread: a worker thread with its own
// THistoryReader answers one request at a time, and the answers come back as signals on the
// loader's thread. Charts follow the user: while one is read, only the newest further request
// waits, and an answer older than the newest request is dropped. Lives on the UI thread; the
// thread is started at the first request and stopped and joined by Stop() and the destructor.
#pragma once

#include <QObject>
#include <QThread>
#include <optional>

#include "gui/history/history_worker.h"

namespace qv {

class THistoryLoader : public QObject {
  Q_OBJECT

 public:
  explicit THistoryLoader(QString path, QObject* parent = nullptr);
  ~THistoryLoader() override;

  // The chart of [fromMs, toMs) decimated to `widthPx` columns, with the events of the range.
  void LoadChart(THistorySeriesKey key, int quantity, int64_t fromMs, int64_t toMs, int widthPx);
  // The frequencies recorded for `siteId`.
  void LoadFrequencies(int siteId);
  // Writes the rows of [fromMs, toMs) at `resolution` to `file` as CSV.
  void Export(THistorySeriesKey key, int quantity, THistoryResolution resolution, int64_t fromMs,
              int64_t toMs, const QString& file);

  // Waits for the request being read (if any) to end and joins the thread; requests not yet
  // started are dropped. A later request starts the thread again.
  void Stop();
  bool Running() const { return thread_.isRunning(); }
  // True while a chart is being read or waits.
  bool LoadingChart() const { return chartSerial_ != 0 || pendingChart_.has_value(); }

 Q_SIGNALS:
  void chartLoaded(const qv::THistoryReply& reply);
  void frequenciesLoaded(const qv::THistoryReply& reply);
  void exported(const qv::THistoryReply& reply);

 private:
  // A request with the next serial number.
  THistoryRequest NewRequest(THistoryRequest::TKind kind, THistorySeriesKey key, int quantity,
                             int64_t fromMs, int64_t toMs);
  void Send(THistoryRequest request);
  void TakeReplies();
  void Deliver(const THistoryReply& reply);

  QString path_;
  THistoryMailbox mailbox_;
  QThread thread_;
  THistoryWorker* worker_ = nullptr;  // lives on thread_; deleted when it finishes
  uint64_t lastSerial_ = 0;
  uint64_t chartSerial_ = 0;  // the chart being read; 0: none
  std::optional<THistoryRequest> pendingChart_;
};

}  // namespace qv
