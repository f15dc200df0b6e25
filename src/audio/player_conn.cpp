#include "audio/player_conn.h"

#include <sys/socket.h>

#include <QTcpSocket>

namespace qv {

TPlayerConnTCP::TPlayerConnTCP(bool silent, TConnWorkerThread* shared)
    : TConnTCPfun(silent, shared) {}

TPlayerConnTCP::~TPlayerConnTCP() { Terminate(); }

// The adopted socket is a child of the worker object (worker thread only).
QTcpSocket* TPlayerConnTCP::Socket() const { return Worker()->findChild<QTcpSocket*>(); }

void TPlayerConnTCP::DoSend(const QByteArray& bytes) {
  if (stalled_) return;
  QTcpSocket* socket = Socket();
  if (!socket) return;
  const qint64 waiting = socket->bytesToWrite();
  if (waiting + bytes.size() > backlogLimit_) {
    stalled_ = true;
    NotifyFailure(stSocketError);
    return;
  }
  if (socket->state() != QAbstractSocket::ConnectedState) return;
  if (waiting == 0) {
    // Nothing is queued, so the system may take the bytes at once: a player that keeps up then
    // costs no write-notifier turn per block. Whatever it refuses is queued as usual, and a
    // failure is left to the socket to find and report.
    const ssize_t sent = ::send(int(socket->socketDescriptor()), bytes.constData(),
                                size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent == bytes.size()) return;
    if (sent > 0) {
      socket->write(bytes.sliced(sent));
      return;
    }
  }
  socket->write(bytes);
}

TConnStatus TPlayerConnTCP::DoDisconnect() {
  if (QTcpSocket* socket = Socket(); socket && !stalled_) socket->flush();
  return TConnTCPfun::DoDisconnect();
}

}  // namespace qv
