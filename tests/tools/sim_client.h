// A raw data-port client for the simulator tests, with its own tiny framing (length byte, then the
// payload) so that the simulator is checked against the byte layout and not against client code.
#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <optional>
#include <vector>

namespace qvtest {

// Big-endian integers and little-endian single-precision reals at a byte offset of a message.
// REQUIRES: the field lies inside `m`.
uint32_t BigEndianAt(const QByteArray& m, int offset, int bytes);
float RealAt(const QByteArray& m, int offset);

QByteArray Framed(const QByteArray& payload);
// [2, password cut or space-padded to 20]
QByteArray LoginPayload(const QByteArray& password);

class SimClient {
 public:
  SimClient();

  bool Connect(quint16 port, int timeoutMs = 3000);
  void Send(const QByteArray& payload) { socket_.write(Framed(payload)); }
  void SendRaw(const QByteArray& bytes) { socket_.write(bytes); }

  // Waits for the next message with `id` after those already taken by earlier waits; nothing on
  // time-out.
  std::optional<QByteArray> WaitFor(int id, int timeoutMs = 3000);
  // Waits for `count` further messages with `id`, each within `timeoutMs`; fewer on time-out.
  std::vector<QByteArray> WaitForMany(int id, size_t count, int timeoutMs = 3000);
  // Sends the login and returns the login result code, or -1 when none arrives.
  int Login(const QByteArray& password);

  // Every message received so far, in arrival order.
  const std::vector<QByteArray>& messages() const { return messages_; }
  // The raw chunks as they were read from the socket.
  const std::vector<QByteArray>& chunks() const { return chunks_; }
  QByteArray rawBytes() const;
  bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  QTcpSocket& socket() { return socket_; }

 private:
  void OnReadyRead();

  QTcpSocket socket_;
  std::vector<QByteArray> messages_;
  std::vector<QByteArray> chunks_;
  size_t taken_ = 0;
  int expected_ = 0;
  QByteArray payload_;
};

}  // namespace qvtest
