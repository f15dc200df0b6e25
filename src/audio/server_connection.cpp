/*
 * Wraps each accepted client: the factory makes a silent connection, and the first status from
 * stDisconnected to stInvalidConnectionParams marks the record ended and notifies the owning
 * server.
 */
#include "audio/server_connection.h"

#include "audio/serv_tcp.h"

namespace qv {

TServerConnection::TServerConnection(TServTCPfun* owner, const TConnFactory& factory)
    : owner_(owner), link_(factory(true)) {
  link_->ToggleStatusHandler(this, &TServerConnection::OnLinkStatus);
}

TServerConnection::~TServerConnection() {
  link_->Terminate();
  link_.reset();
}

void TServerConnection::OnLinkStatus(TConn*, TConnStatus status) {
  if (status < stDisconnected || status > stInvalidConnectionParams || ended_) return;
  ended_ = true;
  owner_->NoteEnded();
}

}  // namespace qv
