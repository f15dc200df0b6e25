/*
 * Implements the loopback peers for the relay tests: audio bytes computed from their stream
 * position, a throwaway port probe, a fast-retrying upstream factory, the proxy set-up, a fake
 * device that keeps only its newest client, a player that buffers everything it receives, and a
 * header/body splitter. Every socket here reports through Qt signals on the calling thread, so the
 * recorded request, received bytes and closed flag change only while that thread's event loop
 * runs.
 */
#include "tests/audio/relay_fixture.h"

#include "tests/support/wait.h"

namespace qvtest {

// The result holds positions from through from+count-1, so AudioBytes(500, 3) is the bytes for
// positions 500, 501 and 502; tests compare received slices against it by offset.
QByteArray AudioBytes(qint64 from, qint64 count) {
  QByteArray bytes(count, '\0');
  for (qint64 i = 0; i < count; ++i) bytes[i] = AudioByte(from + i);
  return bytes;
}

// The probe server closes when it goes out of scope, so the port is only likely to be free;
// something else can bind it before the caller does.
quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  return probe.serverPort();
}

qv::TConnFactory FastUpstream() {
  return [](bool silent) -> std::unique_ptr<qv::TConnTCPfun> {
    auto conn = std::make_unique<qv::TConnTCPfun>(silent);
    // Both intervals are shortened so that a reconnect after a dropped link happens within a
    // test's wait.
    conn->SetRetryInterval(50);
    conn->SetIdleInterval(50);
    return conn;
  };
}

quint16 AimProxy(qv::TAudioProxy& proxy, quint16 devicePort) {
  proxy.Host = QStringLiteral("127.0.0.1");
  proxy.Port = devicePort;
  proxy.Path = QStringLiteral("/QV7300");
  proxy.SetBindAddress(QStringLiteral("127.0.0.1"));
  // The stream port comes from FreePort, so it carries the same small chance of being taken before
  // the proxy binds it.
  const quint16 port = FreePort();
  proxy.SetLocalPort(port);
  return port;
}

FakeDevice::FakeDevice() {
  server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    // A new connection replaces the previous one. The old socket is deleted, the request is
    // cleared and the audio position restarts at 0, so every relay connection sees its stream from
    // position 0. connections_ still counts every accept.
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      delete socket_;
      socket_ = s;
      request_.clear();
      audioSent_ = 0;
      // The request accumulates across readyRead chunks until the next connection clears it.
      QObject::connect(s, &QTcpSocket::readyRead, [this, s] { request_ += s->readAll(); });
      ++connections_;
    }
  });
}

void FakeDevice::Send(const QByteArray& bytes) {
  if (!socket_) return;
  socket_->write(bytes);
  socket_->flush();
}

void FakeDevice::SendAudio(qint64 count) {
  Send(AudioBytes(audioSent_, count));
  // The position advances even when Send returned early because there was no client.
  audioSent_ += count;
}

void FakeDevice::Close() {
  if (!socket_) return;
  socket_->disconnectFromHost();
  // deleteLater leaves destruction to the event loop; socket_ is cleared at once so HasClient
  // turns false immediately.
  socket_->deleteLater();
  socket_ = nullptr;
}

bool Player::Connect(quint16 port, int timeoutMs) {
  // Each call makes a fresh socket and clears the buffer and flag, so one Player can connect
  // again.
  socket_ = std::make_unique<QTcpSocket>();
  received_.clear();
  closed_ = false;
  QObject::connect(socket_.get(), &QTcpSocket::readyRead,
                   [this] { received_ += socket_->readAll(); });
  QObject::connect(socket_.get(), &QTcpSocket::disconnected, [this] { closed_ = true; });
  socket_->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
  // Stops waiting on either outcome: connected, or back to unconnected when the connection is
  // refused. Only the connected state counts as success.
  WaitUntil(
      [this] {
        return socket_->state() == QAbstractSocket::ConnectedState ||
               socket_->state() == QAbstractSocket::UnconnectedState;
      },
      timeoutMs);
  return socket_->state() == QAbstractSocket::ConnectedState;
}

void Player::Send(const QByteArray& bytes) {
  socket_->write(bytes);
  socket_->flush();
}

bool Player::Closed() const {
  // Also true before any Connect, when there is no socket yet.
  return closed_ || !socket_ || socket_->state() == QAbstractSocket::UnconnectedState;
}

void Player::Abort() {
  if (socket_) socket_->abort();
}

bool SplitResponse(const QByteArray& received, QByteArray& header, QByteArray& body) {
  // For "ICY 200 OK\r\n\r\nABC" the blank line starts at index 10, so the header is the first 14
  // bytes and the body is "ABC". Without a blank line both outputs are left untouched.
  const qsizetype end = received.indexOf("\r\n\r\n");
  if (end < 0) return false;
  header = received.left(end + 4);
  body = received.mid(end + 4);
  return true;
}

}  // namespace qvtest
