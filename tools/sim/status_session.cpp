/*
 * Buffers bytes from the status socket, finds each "Status" request in them and answers it at once
 * or after the configured delay, unless a fault makes the session stay silent or hang up.
 */
#include "tools/sim/status_session.h"

#include <QTimer>

#include "tools/sim/device_messages.h"
#include "tools/sim/event_log.h"
#include "tools/sim/simulated_device.h"

namespace qvsim {

namespace {
const QByteArray kRequest = QByteArrayLiteral("Status");
}

StatusSession::StatusSession(SimulatedDevice& device, QTcpSocket* socket)
    : QObject(&device), device_(device), socket_(socket) {
  socket_->setParent(this);
  connect(socket_, &QTcpSocket::readyRead, this, &StatusSession::OnReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
  // If the peer left before the signal was connected, disconnected will not fire, so the session
  // removes itself here.
  if (socket_->state() != QAbstractSocket::ConnectedState) deleteLater();
}

void StatusSession::OnReadyRead() {
  pending_ += socket_->readAll();
  const auto& faults = device_.config().Faults;
  qsizetype at;
  while ((at = pending_.indexOf(kRequest)) >= 0) {
    pending_.remove(0, at + kRequest.size());
    if (faults.StatusSilent) continue;
    if (faults.StatusClose) {
      socket_->disconnectFromHost();
      return;
    }
    const int delayMs = device_.config().StatusDelayMs;
    if (delayMs > 0) {
      // The timer is tied to this session, so a pending answer is dropped if the session is
      // deleted first.
      QTimer::singleShot(delayMs, this, &StatusSession::Answer);
    } else {
      Answer();
    }
  }
  // Keep only what may still be the start of a request.
  if (pending_.size() >= kRequest.size()) pending_ = pending_.right(kRequest.size() - 1);
}

void StatusSession::Answer() {
  if (socket_->state() != QAbstractSocket::ConnectedState) return;
  const uint8_t mode = device_.StatusMode();
  socket_->write(StatusAnswer(mode, device_.config().Serial));
  EmitEvent({{"event", QStringLiteral("status")}, {"index", device_.index()}, {"mode", mode}});
}

}  // namespace qvsim
