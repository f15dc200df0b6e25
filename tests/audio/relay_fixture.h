// Loopback peers for relay tests: a fake device audio stream, simple players and the proxy set-up
// the tests share, all driven by the test thread's event loop (127.0.0.1 only).
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "audio/audio_proxy.h"

namespace qvtest {

// The byte at stream position `i` of the fake device's audio; never a zero byte.
inline char AudioByte(qint64 i) { return char(1 + i % 251); }
QByteArray AudioBytes(qint64 from, qint64 count);

// A port on 127.0.0.1 that was free a moment ago.
quint16 FreePort();

// The device's side of one audio stream: accepts one client at a time and records its request.
class FakeDevice {
 public:
  FakeDevice();
  quint16 Port() const { return server_.serverPort(); }
  bool HasClient() const { return socket_ != nullptr; }
  // Connections accepted so far.
  int Connections() const { return connections_; }
  QByteArray Request() const { return request_; }
  void Send(const QByteArray& bytes);
  // Sends the next `count` audio bytes of the stream (positions continue across calls).
  void SendAudio(qint64 count);
  qint64 AudioSent() const { return audioSent_; }
  void Close();

 private:
  QTcpServer server_;
  QTcpSocket* socket_ = nullptr;
  QByteArray request_;
  qint64 audioSent_ = 0;
  int connections_ = 0;
};

// A player: connects, sends a request, collects whatever arrives.
class Player {
 public:
  // Connects to 127.0.0.1:port; false when the connection is refused within `timeoutMs`.
  bool Connect(quint16 port, int timeoutMs = 3000);
  void Send(const QByteArray& bytes);
  QByteArray& Received() { return received_; }
  bool Closed() const;
  void Abort();
  QTcpSocket& Socket() { return *socket_; }

 private:
  std::unique_ptr<QTcpSocket> socket_;
  QByteArray received_;
  bool closed_ = false;
};

// Device connections that retry every 50 ms in place of every second.
qv::TConnFactory FastUpstream();

// Points `proxy` at the stream "/QV7300" on 127.0.0.1:devicePort and serves its players on
// 127.0.0.1 alone; returns the stream port it chose.
quint16 AimProxy(qv::TAudioProxy& proxy, quint16 devicePort);

// Splits a received stream into the header (through the blank line) and the rest.
bool SplitResponse(const QByteArray& received, QByteArray& header, QByteArray& body);

}  // namespace qvtest
