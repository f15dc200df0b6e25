/*
 * Keeps the server's live client records under one lock and retires them. Records to end are moved
 * out under the lock, then reported to disconnect handlers and freed outside it, so a handler may
 * call ConnectionCount or Connection without blocking on the same non-recursive mutex.
 */
#include "audio/serv.h"

#include <cstring>

namespace qv {

QString TServStatus::Text() const {
  QString text;
  switch (Error) {
    case TServError::None:
      return QStringLiteral("active");
    case TServError::NoPort:
      return QStringLiteral("no port set");
    case TServError::AlreadyBound:
      return QStringLiteral("the socket is bound to another port");
    case TServError::SocketFailed:
      text = QStringLiteral("cannot create a socket");
      break;
    case TServError::BindFailed:
      text = QStringLiteral("cannot bind");
      break;
    case TServError::ListenFailed:
      text = QStringLiteral("cannot listen");
      break;
  }
  // The three early returns above skip this, so only socket, bind and listen failures carry the
  // system's message, as in "cannot bind: " followed by the strerror text.
  if (SystemError != 0)
    text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(SystemError));
  return text;
}

TServ::TServ() = default;

TServ::~TServ() {
  connectHandlers_.Clear();
  disconnectHandlers_.Clear();
}

int TServ::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return int(connections_.size());
}

TServerConnection* TServ::Connection(int index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || size_t(index) >= connections_.size()) return nullptr;
  return connections_[size_t(index)].get();
}

void TServ::AddConnection(std::unique_ptr<TServerConnection> record) {
  std::lock_guard lock(mutex_);
  connections_.push_back(std::move(record));
}

void TServ::CloseAll() {
  std::vector<std::unique_ptr<TServerConnection>> records;
  {
    std::lock_guard lock(mutex_);
    records.swap(connections_);
  }
  for (auto& r : records) {
    // Records that have already ended are not terminated again, yet every taken record is still
    // reported and freed.
    if (!r->Ended()) r->Link()->Terminate();
  }
  ReportAndFree(std::move(records));
}

void TServ::SweepEnded() {
  std::vector<std::unique_ptr<TServerConnection>> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto& r : connections_) {
      if (r->Ended()) ended.push_back(std::move(r));
    }
    // Moving a record out leaves nullptr in its slot; erasing those keeps the survivors in
    // acceptance order.
    std::erase(connections_, nullptr);
  }
  ReportAndFree(std::move(ended));
}

void TServ::ReportAndFree(std::vector<std::unique_ptr<TServerConnection>> records) {
  for (auto& r : records) {
    // Records are reported and freed one at a time, so each handler sees its record still alive.
    disconnectHandlers_.Dispatch(this, r.get());
    r.reset();
  }
}

}  // namespace qv
