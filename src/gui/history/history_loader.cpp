/*
 * Numbers the window's chart, frequency and export requests, passes them through the shared
 * mailbox to a worker on thread_, and turns its replies into signals. Send starts the thread on
 * first use and queues one ServeOne call per request. Deliver forwards frequency and export
 * answers directly. A chart answer passes only when its serial is the awaited one; an overtaken
 * answer is dropped and the waiting request is sent instead.
 */
#include "gui/history/history_loader.h"

namespace qv {

THistoryLoader::THistoryLoader(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
  thread_.setObjectName(QStringLiteral("history reader"));
}

THistoryLoader::~THistoryLoader() { Stop(); }

THistoryRequest THistoryLoader::NewRequest(THistoryRequest::TKind kind, THistorySeriesKey key,
                                           int quantity, int64_t fromMs, int64_t toMs) {
  THistoryRequest request;
  request.Kind = kind;
  // Serials start at 1, so a chartSerial_ of 0 can mean none.
  request.Serial = ++lastSerial_;
  request.Key = key;
  request.Quantity = quantity;
  request.FromMs = fromMs;
  request.ToMs = toMs;
  return request;
}

void THistoryLoader::LoadChart(THistorySeriesKey key, int quantity, int64_t fromMs, int64_t toMs,
                               int widthPx) {
  THistoryRequest request = NewRequest(THistoryRequest::TKind::Chart, key, quantity, fromMs, toMs);
  request.WidthPx = widthPx;
  // While a chart is read, a newer request only replaces the waiting one: after requests 3, 4 and
  // 5, request 4 is never sent.
  if (chartSerial_ != 0) {
    pendingChart_ = request;
    return;
  }
  chartSerial_ = request.Serial;
  Send(request);
}

void THistoryLoader::LoadFrequencies(int siteId) {
  Send(NewRequest(THistoryRequest::TKind::Frequencies, {siteId, 0}, 0, 0, 0));
}

void THistoryLoader::Export(THistorySeriesKey key, int quantity, THistoryResolution resolution,
                            int64_t fromMs, int64_t toMs, const QString& file) {
  THistoryRequest request = NewRequest(THistoryRequest::TKind::Export, key, quantity, fromMs, toMs);
  request.Resolution = resolution;
  request.CsvFile = file;
  Send(request);
}

void THistoryLoader::Send(THistoryRequest request) {
  if (!thread_.isRunning()) {
    // Each start of the thread gets a new worker, given the file path and the mailbox that both
    // threads share.
    worker_ = new THistoryWorker(path_, mailbox_);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &THistoryWorker::Served, this, &THistoryLoader::TakeReplies);
    thread_.start();
  }
  mailbox_.PutRequest(std::move(request));
  // One queued ServeOne call for each request put in the mailbox.
  QMetaObject::invokeMethod(worker_, "ServeOne", Qt::QueuedConnection);
}

void THistoryLoader::Stop() {
  if (!thread_.isRunning()) return;
  thread_.quit();
  thread_.wait();
  worker_ = nullptr;
  // Drops unserved requests and unread replies. With chartSerial_ at 0, a late chart reply from
  // before Stop is dropped as well.
  mailbox_.Clear();
  chartSerial_ = 0;
  pendingChart_.reset();
}

void THistoryLoader::TakeReplies() {
  for (const THistoryReply& reply : mailbox_.TakeReplies()) Deliver(reply);
}

void THistoryLoader::Deliver(const THistoryReply& reply) {
  switch (reply.Request.Kind) {
    case THistoryRequest::TKind::Frequencies:
      Q_EMIT frequenciesLoaded(reply);
      return;
    case THistoryRequest::TKind::Export:
      Q_EMIT exported(reply);
      return;
    case THistoryRequest::TKind::Chart:
      break;
  }
  // An answer to a request of before Stop(), or overtaken by a newer one, is dropped.
  if (reply.Request.Serial != chartSerial_) return;
  chartSerial_ = 0;
  // With 3 being read and 5 waiting, answer 3 is dropped and 5 is sent, so only 5's answer reaches
  // chartLoaded.
  if (pendingChart_) {
    THistoryRequest next = *pendingChart_;
    pendingChart_.reset();
    chartSerial_ = next.Serial;
    Send(next);
    return;
  }
  Q_EMIT chartLoaded(reply);
}

}  // namespace qv
