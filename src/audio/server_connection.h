// The record a local server keeps per accepted client: the client's connection (a TConnTCPfun
// that adopted the accepted socket) and two fields for the server's user. Owned by the server;
// created, used and freed on the server's owner thread.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/conn_tcp.h"

namespace qv {

class TServTCPfun;

// Creates the connection for an accepted client, with the given Silent flag.
using TConnFactory = std::function<std::unique_ptr<TConnTCPfun>(bool silent)>;

class TServerConnection {
 public:
  TServerConnection(TServTCPfun* owner, const TConnFactory& factory);
  // Stops the connection's threads and frees it.
  ~TServerConnection();
  TServerConnection(const TServerConnection&) = delete;
  TServerConnection& operator=(const TServerConnection&) = delete;

  QString TypeName() const { return QStringLiteral("TServerConnection"); }
  int Kind() const { return 1; }

  TServTCPfun* Owner() const { return owner_; }
  TConnTCPfun* Link() const { return link_.get(); }
  // Set once the connection reported an ended state (stDisconnected..stInvalidConnectionParams).
  bool Ended() const { return ended_; }

  // Free for the server's user; 0 after acceptance.
  uint32_t Flags = 0;

 private:
  void OnLinkStatus(TConn* conn, TConnStatus status);

  TServTCPfun* owner_;
  std::unique_ptr<TConnTCPfun> link_;
  std::atomic<bool> ended_{false};
};

}  // namespace qv
