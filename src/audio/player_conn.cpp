#include "audio/player_conn.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "audio/player_fanout.h"

namespace qv {
namespace {

// Most bytes taken from a player in one read turn; the rest waits for the next turn.
constexpr qsizetype kMaxReadBytes = 64 * 1024;
// Blocks handed to the system in one call when queued bytes are sent.
constexpr int kMaxIovecs = 16;

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

TPlayerConnTCP::TPlayerConnTCP(bool silent, TConnWorkerThread* shared, TPlayerFanout* fanout)
    : TConnTCPfun(silent, shared), fanout_(fanout), fanoutId_(fanout ? fanout->NewId() : 0) {}

TPlayerConnTCP::~TPlayerConnTCP() { Terminate(); }

void TPlayerConnTCP::AdoptSocket(qintptr descriptor) {
  RunOnWorker([this, descriptor] {
    fd_ = int(descriptor);
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
      CloseSocket();
      return;
    }
    readNotifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, Worker());
    QObject::connect(readNotifier_, &QSocketNotifier::activated, Worker(),
                     [this] { OnReadable(); });
    if (fanout_) fanout_->Register(fanoutId_, this);
  });
}

bool TPlayerConnTCP::Connect() {
  if (!BeginConnect()) return false;
  connectRequested_ = false;
  connected_ = true;
  Kick();
  return true;
}

void TPlayerConnTCP::StopReading() {
  RunOnWorker([this] {
    if (readNotifier_) readNotifier_->setEnabled(false);
    delete readNotifier_;
    readNotifier_ = nullptr;
  });
}

TConnStatus TPlayerConnTCP::DoConnect() { return fd_ >= 0 ? stConnecting : stSocketError; }

void TPlayerConnTCP::OnReadable() {
  if (!connected_ || dropRequested_) {
    // Level-triggered: until the link is up, the notifier would fire without end. DoReceive
    // turns it on again.
    readNotifier_->setEnabled(false);
    return;
  }
  NotifyReadable();
  if (peerClosed_ && connected_ && !dropRequested_) Disconnect(stDisconnected);
}

TConnStatus TPlayerConnTCP::DoReceive(QByteArray& chunk) {
  chunk.clear();
  if (fd_ < 0) return stConnected;
  char buffer[16384];
  while (chunk.size() < kMaxReadBytes) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      chunk.append(buffer, qsizetype(n));
      continue;
    }
    if (n == 0) {
      peerClosed_ = true;
      break;
    }
    if (errno == EINTR) continue;
    if (WouldBlock(errno)) break;
    return stSocketError;
  }
  if (readNotifier_) readNotifier_->setEnabled(!peerClosed_);
  return stConnected;
}

void TPlayerConnTCP::DoSend(const QByteArray& bytes) { Write(bytes); }

void TPlayerConnTCP::Write(const QByteArray& bytes) {
  if (fd_ < 0 || stalled_ || peerClosed_ || bytes.isEmpty()) return;
  if (queued_ + bytes.size() > backlogLimit_) {
    stalled_ = true;
    NotifyFailure(stSocketError);
    return;
  }
  qsizetype sent = 0;
  if (queue_.empty()) {
    // Nothing is queued, so the system may take the bytes at once: a player that keeps up costs
    // one call per block and no write-notifier turn.
    const ssize_t n =
        ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == bytes.size()) return;
    if (n < 0 && !WouldBlock(errno)) return Failed(errno);
    sent = std::max<ssize_t>(n, 0);
  }
  queue_.push_back(bytes);
  if (queue_.size() == 1) frontSent_ = sent;
  queued_ += bytes.size() - sent;
  if (!writeNotifier_) {
    writeNotifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Write, Worker());
    QObject::connect(writeNotifier_, &QSocketNotifier::activated, Worker(),
                     [this] { OnWritable(); });
  }
  writeNotifier_->setEnabled(true);
}

bool TPlayerConnTCP::Flush() {
  while (!queue_.empty() && fd_ >= 0) {
    iovec parts[kMaxIovecs];
    int count = 0;
    size_t total = 0;
    for (auto it = queue_.begin(); it != queue_.end() && count < kMaxIovecs; ++it, ++count) {
      const qsizetype skip = count == 0 ? frontSent_ : 0;
      parts[count].iov_base = const_cast<char*>(it->constData() + skip);
      parts[count].iov_len = size_t(it->size() - skip);
      total += parts[count].iov_len;
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = size_t(count);
    const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (WouldBlock(errno)) return true;
      Failed(errno);
      return false;
    }
    queued_ -= n;
    qsizetype left = n;
    while (left > 0) {
      const qsizetype rest = queue_.front().size() - frontSent_;
      if (left < rest) {
        frontSent_ += left;
        break;
      }
      left -= rest;
      queue_.pop_front();
      frontSent_ = 0;
    }
    if (size_t(n) < total) return true;
  }
  return true;
}

void TPlayerConnTCP::OnWritable() {
  if (!Flush() || !writeNotifier_) return;
  if (queue_.empty()) writeNotifier_->setEnabled(false);
}

// A player that closed its side is seen here once the socket is no longer read.
void TPlayerConnTCP::Failed(int error) {
  if (error == EPIPE || error == ECONNRESET) {
    peerClosed_ = true;
    if (connected_ && !dropRequested_) Disconnect(stDisconnected);
    return;
  }
  NotifyFailure(stSocketError);
}

TConnStatus TPlayerConnTCP::DoDisconnect() {
  if (!stalled_) Flush();
  CloseSocket();
  return stDisconnecting;
}

void TPlayerConnTCP::DoAbort() { CloseSocket(); }

void TPlayerConnTCP::DoShutdown() {
  CloseSocket();
  TConnTCPfun::DoShutdown();
}

void TPlayerConnTCP::CloseSocket() {
  if (fd_ < 0) return;
  if (fanout_) fanout_->Unregister(fanoutId_);
  // Bytes left unread would make the system reset the connection in place of closing it, and a
  // reset may cost the player what it has not read yet.
  char sink[4096];
  for (qsizetype total = 0; total < kMaxReadBytes;) {
    const ssize_t n = ::recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
    if (n <= 0) break;
    total += n;
  }
  delete readNotifier_;
  delete writeNotifier_;
  readNotifier_ = nullptr;
  writeNotifier_ = nullptr;
  ::close(fd_);
  fd_ = -1;
  queue_.clear();
  frontSent_ = 0;
  queued_ = 0;
}

}  // namespace qv
