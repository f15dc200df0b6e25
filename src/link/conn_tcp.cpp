/*
 * Implements the TCP client connection. Host and port sit under a mutex so any thread can read
 * them, while the QTcpSocket is created, driven and destroyed only by the worker-side Do* methods
 * and posted lambdas. Connect checks the parameters and wakes the worker, whose DoConnect starts
 * the socket; socket signals become connected, readable, disconnected and failure notifications
 * for the base class. An adopted socket skips the network step: AdoptSocket binds the descriptor
 * on the worker, and Connect only marks the link up.
 */
#include "link/conn_tcp.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace qv {
namespace {
// Used for both the receive and the send buffer size, set once the socket reports it is connected.
constexpr int kSocketBufferBytes = 16384;
}

QString TAConnTCP::Host() const {
  QMutexLocker lock(&paramsMutex_);
  return host_;
}

int TAConnTCP::Port() const {
  QMutexLocker lock(&paramsMutex_);
  return port_;
}

TConnTCPfun::TConnTCPfun(bool silent, TConnWorkerThread* shared) : TAConnTCP(silent, shared) {}

TConnTCPfun::~TConnTCPfun() { Terminate(); }

QString TConnTCPfun::GetName() const { return QStringLiteral("TCP_Client_Fundamentals"); }

int TConnTCPfun::GetVersion() const { return 2; }

bool TConnTCPfun::Connect() {
  if (!BeginConnect()) return false;
  // An adopted socket is already connected, so the request is met at once: the pending request is
  // cleared, the link marked up and the worker woken.
  if (adopted_) {
    connectRequested_ = false;
    connected_ = true;
    Kick();
    return true;
  }
  const QString host = Host();
  const int port = Port();
  // For example, a port of "0" or "70000" coming from SetParams is stopped here with
  // stInvalidConnectionParams before the worker is woken.
  if (host.isEmpty() || port <= 0 || port > 65535) {
    connectRequested_ = false;
    PostStatus(stInvalidConnectionParams);
    return false;
  }
  Kick();
  return true;
}

void TConnTCPfun::Disconnect(TConnStatus) {
  if (!connected_) PostStatus(stNotConnected);
  TAConnTCP::Disconnect(stDisconnecting);
}

void TConnTCPfun::SetParams(const QStringList& params) {
  if (params.size() > 0) SetHost(params.at(0));
  if (params.size() > 1) {
    bool ok = false;
    // Text that does not parse, such as "abc", stores port 0, which Connect then refuses.
    const int port = params.at(1).trimmed().toInt(&ok);
    SetPort(ok ? port : 0);
  }
}

void TConnTCPfun::SetHost(const QString& host) {
  QMutexLocker lock(&paramsMutex_);
  if (host_ != host) host_ = host;
}

void TConnTCPfun::SetPort(int port) {
  QMutexLocker lock(&paramsMutex_);
  if (port_ != port) port_ = port;
}

void TConnTCPfun::AdoptSocket(qintptr descriptor) {
  adopted_ = true;
  // The descriptor is bound on the worker thread because socket_ is only touched there; a failed
  // bind is reported as stSocketError.
  RunOnWorker([this, descriptor] {
    CreateSocket();
    if (!socket_->setSocketDescriptor(descriptor)) NotifyFailure(stSocketError);
  });
}

void TConnTCPfun::CreateSocket() {
  if (socket_) return;
  socket_ = new QTcpSocket(Worker());
  // A read buffer size of 0 lets Qt buffer incoming data without limit.
  socket_->setReadBufferSize(0);
  QObject::connect(socket_, &QTcpSocket::connected, Worker(), [this] {
    socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kSocketBufferBytes);
    socket_->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketBufferBytes);
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    NotifyConnected();
  });
  QObject::connect(socket_, &QTcpSocket::readyRead, Worker(), [this] { NotifyReadable(); });
  QObject::connect(socket_, &QTcpSocket::disconnected, Worker(), [this] {
    // Only an unexpected drop of a live link is acted on: unread data is drained first, then the
    // link is closed with stDisconnected. A drop that was asked for is left alone.
    if (connected_ && !dropRequested_) {
      NotifyReadable();
      Disconnect(stDisconnected);
    }
  });
  QObject::connect(socket_, &QTcpSocket::errorOccurred, Worker(),
                   [this](QAbstractSocket::SocketError e) {
                     // Errors of an attempt still under way are left to the attempt counter; a
                     // closing peer is reported through `disconnected`.
                     if (e == QAbstractSocket::RemoteHostClosedError) return;
                     NotifyFailure(stSocketError);
                   });
}

TConnStatus TConnTCPfun::DoConnect() {
  CreateSocket();
  if (adopted_) return stConnecting;
  // A socket that is already connecting or connected is not restarted, so repeated calls only
  // report stConnecting.
  if (socket_->state() != QAbstractSocket::UnconnectedState) return stConnecting;
  const QString host = Host();
  const quint16 port = quint16(Port());
  QHostAddress address;
  if (address.setAddress(host))
    socket_->connectToHost(address, port);
  else
    socket_->connectToHost(host, port);
  // Immediate failures listed below return stSocketError; every other case stays stConnecting and
  // is settled by later socket signals.
  if (socket_->state() == QAbstractSocket::UnconnectedState) {
    switch (socket_->error()) {
      case QAbstractSocket::SocketResourceError:
      case QAbstractSocket::SocketAccessError:
      case QAbstractSocket::UnsupportedSocketOperationError:
      case QAbstractSocket::AddressInUseError:
        return stSocketError;
      default:
        break;
    }
  }
  return stConnecting;
}

TConnStatus TConnTCPfun::DoReceive(QByteArray& chunk) {
  chunk.clear();
  if (!socket_) return stConnected;
  const qint64 available = socket_->bytesAvailable();
  // With no socket or no pending bytes, the chunk stays empty and the result is still stConnected.
  if (available <= 0) return stConnected;
  chunk = socket_->read(available);
  return stConnected;
}

TConnStatus TConnTCPfun::DoDisconnect() {
  if (!socket_) return stDisconnecting;
  // Handlers are detached before abort, so the abort's own signals do not reach them.
  socket_->disconnect(Worker());
  socket_->abort();
  // A socket still not unconnected after abort is reported as stSocketError; destruction is
  // deferred to the worker's event loop.
  const bool failed = socket_->state() != QAbstractSocket::UnconnectedState;
  socket_->deleteLater();
  socket_ = nullptr;
  adopted_ = false;
  return failed ? stSocketError : stDisconnecting;
}

void TConnTCPfun::DoAbort() {
  if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) DoDisconnect();
}

void TConnTCPfun::DoShutdown() {
  if (!socket_) return;
  socket_->disconnect(Worker());
  socket_->abort();
  delete socket_;
  socket_ = nullptr;
}

bool TConnTCPfun::SendData(const QByteArray& bytes, qsizetype count) {
  if (!connected_ || bytes.isEmpty() || count <= 0) return false;
  NotifySent(bytes);
  // The full block goes to NotifySent, but only the first count bytes are sent: 10 bytes with a
  // count of 4 posts 4, and a count of 10 or more posts all 10.
  const QByteArray part = count < bytes.size() ? bytes.left(count) : bytes;
  RunOnWorker([this, part] { DoSend(part); });
  return false;
}

void TConnTCPfun::DoSend(const QByteArray& bytes) {
  // Data that reaches the worker after the socket has left ConnectedState is dropped.
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) socket_->write(bytes);
}

}  // namespace qv
