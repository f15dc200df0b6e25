// Records a session's measurements into the history file: fed every frame on the user-interface
// thread (up to 50 per second per site), it sums each site's frequency into 10 s periods in
// memory and hands each finished period to a writer thread, so the caller never waits on the
// disk. A kill loses at most the period being summed. Lives on the thread that feeds it.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "history/history_result.h"
#include "history/history_row.h"
#include "history/history_types.h"
#include "history/history_writer.h"

namespace qv {

class THistoryRecorder : public QObject {
  Q_OBJECT

 public:
  // Starts the writer thread, which opens (or creates, or replaces) the file; failures arrive
  // as signals. Without a clock the system's wall clock is used.
  explicit THistoryRecorder(THistoryRecorderOptions options, QObject* parent = nullptr);
  // Finishes every open period, writes it and joins the writer (waits for the disk).
  ~THistoryRecorder() override;

  // Adds one frame's values. Never allocates once the site's frequency has been seen; samples
  // before 1970 are ignored. Nothing happens after recording stopped.
  void Record(const THistorySample& sample);
  // Hands an alarm event or an expectation to the writer.
  void RecordEvent(const THistoryEvent& event);
  void RecordExpectation(int siteId, int frequencyKHz, THistoryExpectation expectation);
  // Finishes the periods that ended before `nowMs` (the recorder's own timer does this every
  // second with the wall clock, so a site that stopped sending is written too).
  void FinishEndedPeriods(int64_t nowMs);
  // Finishes every open period now (before a long pause, or at the end of a session).
  void FinishAll();

  bool IsRecording() const { return !Writer_->HasStopped(); }
  // Why recording stopped; Ok until recordingStopped has been emitted.
  THistoryResult StopReason() const { return StopReason_; }

 Q_SIGNALS:
  // A damaged or foreign file was moved aside and a new history started; recording goes on.
  void fileMovedAside(const QString& message);
  // Recording stopped for good (disk full, a file of a newer version, a write failure); emitted
  // once.
  void recordingStopped(const qv::THistoryResult& reason);

 private:
  struct TOpenPeriod {
    THistorySeriesKey Key;
    QString SiteName;
    int64_t StartMs = 0;
    THistoryAggregate Aggregate;
  };
  void Finish(TOpenPeriod& period);

  std::function<int64_t()> Clock_;
  std::vector<TOpenPeriod> Open_;
  THistoryResult StopReason_;
  QTimer Timer_;
  std::unique_ptr<THistoryWriter> Writer_;
};

}  // namespace qv
