#include "player_conn.h"

#include <QTcpSocket>

namespace qv {

TPlayerConnTCP::TPlayerConnTCP(bool silent) : TConnTCPfun(silent) {}

TPlayerConnTCP::~TPlayerConnTCP() { Terminate(); }

// The adopted socket is a child of the worker object (worker thread only).
QTcpSocket* TPlayerConnTCP::Socket() const { return Worker()->findChild<QTcpSocket*>(); }

void TPlayerConnTCP::DoSend(const QByteArray& bytes) {
  if (stalled_) return;
  if (QTcpSocket* socket = Socket()) {
    if (socket->bytesToWrite() + bytes.size() > backlog_limit_) {
      stalled_ = true;
      NotifyFailure(stSocketError);
      return;
    }
  }
  TConnTCPfun::DoSend(bytes);
}

TConnStatus TPlayerConnTCP::DoDisconnect() {
  if (QTcpSocket* socket = Socket(); socket && !stalled_) socket->flush();
  return TConnTCPfun::DoDisconnect();
}

}  // namespace qv
