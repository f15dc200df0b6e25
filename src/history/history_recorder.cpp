/*
 * Sums each series' samples into 10 s periods aligned to multiples of the period, keeping one open
 * period per site and frequency in Open_. Each finished period is handed to THistoryWriter as a
 * bucket, while events and expectations go to the writer directly. A period finishes when a sample
 * of a later period arrives, when the one-second timer finds it ended, or in FinishAll. Writer
 * callbacks are posted as queued calls, so the signals fire and StopReason_ changes on the
 * recorder's thread.
 */
#include "history/history_recorder.h"

#include <QDateTime>
#include <algorithm>

namespace qv {
namespace {

constexpr int64_t kPeriodMs = ResolutionPeriodMs(THistoryResolution::hr10s);
constexpr int kFinishTimerMs = 1000;

}  // namespace

THistoryRecorder::THistoryRecorder(THistoryRecorderOptions options, QObject* parent)
    : QObject(parent) {
  if (!options.ClockMs) options.ClockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  Clock_ = options.ClockMs;
  Open_.reserve(16);
  THistoryWriter::TCallbacks callbacks;
  callbacks.MovedAside = [this](const QString& notice) {
    QMetaObject::invokeMethod(
        this, [this, notice] { Q_EMIT fileMovedAside(notice); }, Qt::QueuedConnection);
  };
  callbacks.Stopped = [this](const THistoryResult& reason) {
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
          StopReason_ = reason;
          Q_EMIT recordingStopped(reason);
        },
        Qt::QueuedConnection);
  };
  Writer_ = std::make_unique<THistoryWriter>(std::move(options), std::move(callbacks));
  connect(&Timer_, &QTimer::timeout, this, [this] { FinishEndedPeriods(Clock_()); });
  Timer_.start(kFinishTimerMs);
}

// Open periods are handed over before the writer is destroyed, so they reach the file.
THistoryRecorder::~THistoryRecorder() {
  FinishAll();
  Writer_.reset();
}

void THistoryRecorder::Record(const THistorySample& sample) {
  if (sample.TimeMs < 0 || Writer_->HasStopped()) return;
  const THistorySeriesKey key{sample.SiteId, sample.FrequencyKHz};
  // For example, 12345 ms gives 10000. Negative times were rejected above, since % would round
  // them toward zero instead of down.
  const int64_t start = sample.TimeMs - sample.TimeMs % kPeriodMs;
  auto it =
      std::find_if(Open_.begin(), Open_.end(), [&](const TOpenPeriod& p) { return p.Key == key; });
  if (it == Open_.end()) {
    it = Open_.insert(Open_.end(), TOpenPeriod{key, sample.SiteName, start, {}});
  } else if (it->StartMs != start) {
    // A sample of a different period writes the old period first, then reuses the same slot.
    Finish(*it);
    *it = TOpenPeriod{key, sample.SiteName, start, {}};
  }
  it->Aggregate.Add(sample.Values);
}

void THistoryRecorder::RecordEvent(const THistoryEvent& event) {
  if (!Writer_->HasStopped()) Writer_->Hand(event);
}

void THistoryRecorder::RecordExpectation(int siteId, int frequencyKHz,
                                         THistoryExpectation expectation) {
  if (!Writer_->HasStopped()) Writer_->Hand({siteId, frequencyKHz}, expectation);
}

void THistoryRecorder::FinishEndedPeriods(int64_t nowMs) {
  for (TOpenPeriod& p : Open_) {
    if (p.StartMs + kPeriodMs <= nowMs) Finish(p);
  }
  // Finish resets the aggregate, so periods just written, and ones that never received a sample,
  // free their slot; running periods keep theirs.
  std::erase_if(Open_, [](const TOpenPeriod& p) { return p.Aggregate.Count() == 0; });
}

void THistoryRecorder::FinishAll() {
  for (TOpenPeriod& p : Open_) Finish(p);
  Open_.clear();
}

void THistoryRecorder::Finish(TOpenPeriod& period) {
  if (period.Aggregate.Count() > 0 && !Writer_->HasStopped()) {
    Writer_->Hand(
        THistoryBucket{period.Key, period.SiteName, period.Aggregate.ToRow(period.StartMs)});
  }
  period.Aggregate = THistoryAggregate();
}

}  // namespace qv
