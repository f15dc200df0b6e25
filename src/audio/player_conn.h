// The connection of one local player: a TConnTCPfun on an accepted socket whose output is
// bounded; bytes go to the system at once while nothing is queued before them. Every Send is queued
// whole; when the bytes still waiting for the player would exceed the backlog limit, nothing of the
// new block is queued and the connection ends with stSocketError, so a player that cannot keep up
// never gets a cut block and never makes the relay hold unbounded memory. Taking the link down
// first hands queued bytes to the system, so an answer sent just before Disconnect still reaches
// the player.
#pragma once

#include <atomic>

#include "link/conn_tcp.h"

class QTcpSocket;

namespace qv {

class TPlayerConnTCP : public TConnTCPfun {
  Q_OBJECT

 public:
  static constexpr qsizetype kDefaultBacklogBytes = 256 * 1024;

  // `shared`: see TConn.
  explicit TPlayerConnTCP(bool silent, TConnWorkerThread* shared = nullptr);
  ~TPlayerConnTCP() override;

  // Most bytes that may wait for the player (not yet taken by the system); any thread.
  void SetBacklogLimit(qsizetype bytes) { backlogLimit_ = bytes; }
  qsizetype BacklogLimit() const { return backlogLimit_; }
  // True once the connection ended because the player did not take its bytes in time.
  bool Stalled() const { return stalled_; }

 protected:
  void DoSend(const QByteArray& bytes) override;
  TConnStatus DoDisconnect() override;

 private:
  QTcpSocket* Socket() const;

  std::atomic<qsizetype> backlogLimit_{kDefaultBacklogBytes};
  std::atomic<bool> stalled_{false};
};

}  // namespace qv
