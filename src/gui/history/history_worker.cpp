/*
 * Implements the request and reply mailbox between the loader's thread and the worker, and the
 * worker's dispatch. ServeOne takes at most one request, builds its reply on the worker's thread
 * by reading the history file, stores it and emits Served. The loader collects every waiting reply
 * at once with TakeReplies. Each mailbox method holds the mutex only for its queue operation,
 * never while the disk is read.
 */
#include "gui/history/history_worker.h"

#include "gui/history/history_csv.h"
#include "gui/history/history_event_model.h"

namespace qv {

void THistoryMailbox::PutRequest(THistoryRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::optional<THistoryRequest> THistoryMailbox::TakeRequest() {
  std::lock_guard lock(mutex_);
  // An empty queue gives nullopt, so a ServeOne call with no request waiting does nothing.
  if (requests_.empty()) return std::nullopt;
  THistoryRequest request = std::move(requests_.front());
  requests_.pop_front();
  return request;
}

void THistoryMailbox::PutReply(THistoryReply reply) {
  std::lock_guard lock(mutex_);
  replies_.push_back(std::move(reply));
}

std::vector<THistoryReply> THistoryMailbox::TakeReplies() {
  std::lock_guard lock(mutex_);
  // An empty vector is swapped in under the lock, so each reply is handed out exactly once.
  return std::exchange(replies_, {});
}

void THistoryMailbox::Clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  replies_.clear();
}

void THistoryWorker::ServeOne() {
  const std::optional<THistoryRequest> request = mailbox_.TakeRequest();
  if (!request) return;
  // Serve runs outside the mailbox lock, so new requests can be queued during a long read.
  mailbox_.PutReply(Serve(*request));
  Q_EMIT Served();
}

THistoryReply THistoryWorker::Serve(const THistoryRequest& request) {
  THistoryReply reply;
  reply.Request = request;
  switch (request.Kind) {
    case THistoryRequest::TKind::Chart:
      ReadChart(reply);
      break;
    case THistoryRequest::TKind::Frequencies:
      ReadFrequencies(reply);
      break;
    case THistoryRequest::TKind::Export:
      Export(reply);
      break;
  }
  return reply;
}

void THistoryWorker::ReadChart(THistoryReply& reply) {
  const THistoryRequest& r = reply.Request;
  THistoryAnswer<THistoryChart> chart =
      reader_.Chart(r.Key, r.Quantity, r.FromMs, r.ToMs, r.WidthPx);
  if (!chart.Ok()) {
    // A failed chart read leaves Chart and Events empty.
    reply.Result = chart.Result;
    return;
  }
  reply.Chart = std::move(chart.Value);
  THistoryAnswer<std::vector<THistoryEvent>> events = reader_.Events(r.Key.first, r.FromMs, r.ToMs);
  // The events read's result replaces the chart's, so a failed events read reports failure while
  // Chart is filled.
  reply.Result = events.Result;
  reply.Events = HistoryEventsOf(std::move(events.Value), r.Key);
}

void THistoryWorker::ReadFrequencies(THistoryReply& reply) {
  THistoryAnswer<std::vector<THistorySite>> sites = reader_.Sites();
  reply.Result = sites.Result;
  for (const THistorySite& site : sites.Value) {
    // Only the requested site's list is copied; with no matching site, FrequenciesKHz stays empty.
    if (site.SiteId == reply.Request.Key.first) reply.FrequenciesKHz = site.FrequenciesKHz;
  }
}

void THistoryWorker::Export(THistoryReply& reply) {
  const THistoryRequest& r = reply.Request;
  const THistoryAnswer<std::vector<THistoryPoint>> rows =
      reader_.Rows(r.Key, r.Quantity, r.Resolution, r.FromMs, r.ToMs);
  reply.Result = rows.Ok() ? WriteHistoryCsv(r.CsvFile, rows.Value) : rows.Result;
  // RowsWritten is set only when the rows were read and the CSV was written.
  if (reply.Result.Ok()) reply.RowsWritten = int64_t(rows.Value.size());
}

}  // namespace qv
