/*
 * Runs a TCP listener that accepts on a private thread while setup and client records stay on the
 * owner thread. AcceptLoop polls a wake pipe and the listening socket and pushes each accepted
 * descriptor onto a locked pending list. The first descriptor since the last take queues
 * TakeAccepted, which tunes the socket, wraps it in a record, fires connect handlers and brings
 * the link up. SetActive and Terminate write to the pipe so the poll sees state changes at once.
 */
#include "audio/serv_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QNetworkInterface>
#include <cerrno>

namespace qv {
namespace {

constexpr int kSocketBufferBytes = 16384;

QStringList CollectIPv4Addresses() {
  QStringList addresses;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) addresses << a.toString();
  }
  return addresses;
}

int NewListeningSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  return fd;
}

// Accept failures after which the listening socket is still usable.
bool IsNothingPending(int error) {
  // A client that gave up before being accepted counts as nothing pending, not as a failure.
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED ||
         error == EPROTO;
}

}  // namespace

TConnFactory TServTCPfun::DefaultFactory() {
  return [](bool silent) { return std::make_unique<TConnTCPfun>(silent); };
}

TServTCPfun::TServTCPfun(TConnFactory factory)
    : factory_(std::move(factory)), localAddresses_(CollectIPv4Addresses()) {
  // Without a pipe both ends stay -1: Wake does nothing and poll ignores the negative descriptor.
  if (::pipe2(wakeFds_, O_NONBLOCK | O_CLOEXEC) != 0) wakeFds_[0] = wakeFds_[1] = -1;
  listenFd_ = NewListeningSocket();
  thread_ = std::thread([this] { AcceptLoop(); });
}

TServTCPfun::~TServTCPfun() {
  Terminate();
  active_ = false;
  // The accept thread is joined first, so no descriptor can be added to pending while these are
  // closed.
  for (int fd : TakePending()) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  CloseAll();
  for (int& fd : wakeFds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TServTCPfun::Terminate() {
  if (!thread_.joinable()) return;
  stop_ = true;
  Wake();
  thread_.join();
}

void TServTCPfun::Wake() {
  if (wakeFds_[1] < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFds_[1], &byte, 1);
}

void TServTCPfun::SetPort(int port) {
  if (active_ || port == port_) return;
  port_ = port;
  bound_ = false;
}

TServStatus TServTCPfun::SetActive(bool active) {
  if (active == active_) return TServStatus{};
  if (!active) {
    active_ = false;
    Wake();
    for (int fd : TakePending()) ::close(fd);
    CloseAll();
    return lastStatus_ = TServStatus{};
  }
  if (bindAddress_.isEmpty()) bindAddress_ = QStringLiteral("0.0.0.0");
  if (port_ <= 0 || port_ > 65535) return lastStatus_ = {TServError::NoPort, 0};
  if (listenFd_ < 0) listenFd_ = NewListeningSocket();
  if (listenFd_ < 0) return lastStatus_ = {TServError::SocketFailed, errno};
  if (!bound_) {
    // A socket is bound at most once: after a port change the existing socket reports AlreadyBound
    // rather than rebinding.
    if (boundOnce_) return lastStatus_ = {TServError::AlreadyBound, 0};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port_));
    // inet_pton gives 1 only for valid dotted IPv4 text; anything else is reported as BindFailed
    // with EINVAL.
    if (::inet_pton(AF_INET, bindAddress_.toLatin1().constData(), &address.sin_addr) != 1)
      return lastStatus_ = {TServError::BindFailed, EINVAL};
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      return lastStatus_ = {TServError::BindFailed, errno};
    bound_ = true;
    boundOnce_ = true;
  }
  if (::listen(listenFd_, kBacklog) != 0) return lastStatus_ = {TServError::ListenFailed, errno};
  active_ = true;
  // The accept thread may be in its one-second wait on the pipe alone; waking it makes it poll the
  // listening socket now.
  Wake();
  return lastStatus_ = TServStatus{};
}

void TServTCPfun::AcceptLoop() {
  while (!stop_) {
    pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    const bool accepting = active_ && fds[1].fd >= 0;
    // While not accepting only the pipe is polled, with a one-second timeout so stop_ is seen even
    // without a wake; while accepting the wait is unbounded.
    const int ready = ::poll(fds, accepting ? 2 : 1, accepting ? -1 : 1000);
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char drain[64];
      // Unread pipe bytes would make every later poll return at once, so the pipe is emptied until
      // the nonblocking read fails.
      while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
      }
    }
    if (stop_ || !active_ || ready <= 0 || !(fds[1].revents & POLLIN)) continue;
    const int fd = ::accept4(fds[1].fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (IsNothingPending(errno)) continue;
      // Out of descriptors or memory: the socket stays good, so try again after a pause.
      ++acceptFailures_;
      // The pause watches only the pipe, so a stop or deactivation cuts it short.
      pollfd wake{wakeFds_[0], POLLIN, 0};
      ::poll(&wake, 1, kAcceptRetryMs);
      continue;
    }
    bool wake = false;
    {
      std::lock_guard lock(pendingMutex_);
      pending_.push_back(fd);
      // Only the first descriptor since the last TakePending queues TakeAccepted; later ones are
      // picked up by that same call.
      wake = !takePending_;
      takePending_ = true;
    }
    if (wake) QMetaObject::invokeMethod(this, "TakeAccepted", Qt::QueuedConnection);
  }
}

std::vector<int> TServTCPfun::TakePending() {
  std::lock_guard lock(pendingMutex_);
  takePending_ = false;
  std::vector<int> fds;
  fds.swap(pending_);
  return fds;
}

void TServTCPfun::TakeAccepted() {
  for (int fd : TakePending()) {
    if (!active_) {
      ::close(fd);
      continue;
    }
    // Small chunks go out at once; system buffers as for the connection's own sockets, so that a
    // client that stops reading is noticed by the connection's own bound, not hidden by them.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSocketBufferBytes, sizeof kSocketBufferBytes);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSocketBufferBytes, sizeof kSocketBufferBytes);
    auto record = std::make_unique<TServerConnection>(this, factory_);
    TServerConnection* r = record.get();
    r->Link()->AdoptSocket(fd);
    AddConnection(std::move(record));
    FireConnect(r);
    bool live = false;  // a connect handler may have ended every client
    for (int i = 0, n = ConnectionCount(); i < n && !live; ++i) live = Connection(i) == r;
    if (!live) continue;
    // The link is made non-silent and brought up only after connect handlers have seen the record.
    r->Link()->SetSilent(false);
    r->Link()->Connect();
  }
}

void TServTCPfun::NoteEnded() {
  // Several connections ending before the sweep runs share one queued Sweep.
  if (sweepPending_) return;
  sweepPending_ = true;
  QMetaObject::invokeMethod(this, "Sweep", Qt::QueuedConnection);
}

void TServTCPfun::Sweep() {
  // Cleared before sweeping, so a connection that ends during the reports queues another sweep.
  sweepPending_ = false;
  SweepEnded();
}

}  // namespace qv
