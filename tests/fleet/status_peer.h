// A status port on 127.0.0.1 for tests: answers, stays silent or closes on the request.
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace qvtest {

class StatusPeer : public QObject {
 public:
  enum Behaviour { kAnswer, kAnswerAndClose, kSilent, kClose };

  explicit StatusPeer(Behaviour behaviour, QByteArray answer = {})
      : behaviour_(behaviour), answer_(std::move(answer)) {
    // With no port given, listen binds a port the system picks, and port() reports it to the
    // tests.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Every accepted connection is counted, so a test can tell whether the scanner connected
        // at all.
        ++Connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequest(socket); });
      }
    });
  }

  // An answer in mode `mode` with serial "SN00000<mode>".
  static QByteArray Answer(uint8_t mode) {
    // For example, Answer(3) is the byte 3, then four 0x7f bytes, then "SN000003".
    return QByteArray(1, static_cast<char>(mode)) + QByteArray(4, '\x7f') + "SN00000" +
           QByteArray::number(mode);
  }

  quint16 port() const { return server_.serverPort(); }

  int Connections = 0;
  // Received holds the bytes of every connection appended together, so a second scan's request
  // follows the first.
  QByteArray Received;

 private:
  void OnRequest(QTcpSocket* socket) {
    Received += socket->readAll();
    // The peer reacts only once the bytes collected so far end with "Status", so a request split
    // over several reads still gets exactly one reaction.
    if (!Received.endsWith("Status")) return;
    switch (behaviour_) {
      case kAnswer:
        socket->write(answer_);
        break;
      case kAnswerAndClose:
        socket->write(answer_);
        socket->disconnectFromHost();
        break;
      case kSilent:
        break;
      case kClose:
        socket->disconnectFromHost();
        break;
    }
  }

  Behaviour behaviour_;
  QByteArray answer_;
  QTcpServer server_;
};

// A port on 127.0.0.1 where nothing listens.
inline quint16 ClosedPort() {
  // The port the system just gave out is released again, so a connection to it is expected to be
  // refused.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

}  // namespace qvtest
