// The connection of one local player: a TConnTCPfun on an accepted socket whose output is
// bounded. It keeps the socket's descriptor itself, on the players' shared worker thread. Bytes go
// to the system at once while nothing is queued before them. Every block is queued whole; when
// the bytes still waiting for the player would exceed the backlog limit, nothing of the new block
// is queued and the connection ends with stSocketError, so a player that cannot keep up never gets
// a cut block and never makes the relay hold unbounded memory. Taking the link down first hands
// queued bytes to the system, so an answer sent just before Disconnect still reaches the player.
//
// Once its request is answered (StopReading), the socket is no longer watched for input: a player
// sends nothing more, and a player that closes is found by the next write failing.
//
// Thread contract as TConn; Write runs on the worker thread (through Send or a TPlayerFanout job).
#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <deque>

#include "link/conn_tcp.h"

class QSocketNotifier;

namespace qv {

class TPlayerFanout;

class TPlayerConnTCP : public TConnTCPfun {
  Q_OBJECT

 public:
  static constexpr qsizetype kDefaultBacklogBytes = 256 * 1024;

  // `shared`: see TConn. `fanout` (not owned; it must outlive this connection's Terminate) finds
  // the connection by FanoutId() while the socket is open.
  explicit TPlayerConnTCP(bool silent, TConnWorkerThread* shared = nullptr,
                          TPlayerFanout* fanout = nullptr);
  ~TPlayerConnTCP() override;

  // Takes over an accepted, connected socket (its descriptor passes to this connection).
  void AdoptSocket(qintptr descriptor) override;
  // Marks the adopted link up, without any network action.
  bool Connect() override;
  // Owner thread: the socket is no longer read (see above).
  void StopReading();

  uint64_t FanoutId() const { return fanoutId_; }
  // Most bytes that may wait for the player (not yet taken by the system); any thread.
  void SetBacklogLimit(qsizetype bytes) { backlogLimit_ = bytes; }
  qsizetype BacklogLimit() const { return backlogLimit_; }
  // True once the connection ended because the player did not take its bytes in time.
  bool Stalled() const { return stalled_; }

  // Worker thread: sends `bytes` after whatever is queued, or queues them whole.
  void Write(const QByteArray& bytes);

 protected:
  TConnStatus DoConnect() override;
  TConnStatus DoReceive(QByteArray& chunk) override;
  TConnStatus DoDisconnect() override;
  void DoAbort() override;
  void DoShutdown() override;
  void DoSend(const QByteArray& bytes) override;

 private:
  // Worker thread: sends queued bytes until the system takes no more; false on a failure.
  bool Flush();
  void OnWritable();
  void OnReadable();
  void Failed(int error);
  void CloseSocket();

  TPlayerFanout* fanout_;
  uint64_t fanoutId_ = 0;
  std::atomic<qsizetype> backlogLimit_{kDefaultBacklogBytes};
  std::atomic<bool> stalled_{false};

  // Worker thread only.
  int fd_ = -1;
  QSocketNotifier* readNotifier_ = nullptr;
  QSocketNotifier* writeNotifier_ = nullptr;
  std::deque<QByteArray> queue_;  // whole blocks; the first one may be partly sent
  qsizetype frontSent_ = 0;       // bytes of queue_.front() already sent
  qsizetype queued_ = 0;          // bytes in queue_ not yet sent
  bool peerClosed_ = false;
};

}  // namespace qv
