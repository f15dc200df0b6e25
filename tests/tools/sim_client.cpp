/*
 * Implements the raw client helpers: readers for fixed-offset fields, the length-byte framing and
 * the 21-byte login message. SimClient appends every socket read to chunks_ and reassembles framed
 * messages into messages_ in OnReadyRead. WaitFor, WaitForMany and Login all consume messages_
 * through the single cursor taken_. Each message is therefore handed out at most once, in arrival
 * order.
 */
#include "tests/tools/sim_client.h"

#include <QHostAddress>
#include <bit>
#include <cassert>

#include "tests/support/wait.h"

namespace qvtest {

uint32_t BigEndianAt(const QByteArray& m, int offset, int bytes) {
  assert(offset >= 0 && offset + bytes <= m.size());
  uint32_t v = 0;
  // Most significant byte first: bytes 28 3C with bytes=2 give 0x283C = 10300.
  for (int i = 0; i < bytes; ++i) v = (v << 8) | uint8_t(m[offset + i]);
  return v;
}

float RealAt(const QByteArray& m, int offset) {
  assert(offset >= 0 && offset + 4 <= m.size());
  uint32_t bits = 0;
  // The loop starts at the highest address, which makes offset+3 the most significant byte
  // (little-endian); bit_cast reinterprets the 32 bits as an IEEE float.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | uint8_t(m[offset + i]);
  return std::bit_cast<float>(bits);
}

QByteArray Framed(const QByteArray& payload) {
  return QByteArray(1, char(uint8_t(payload.size()))) + payload;
}

QByteArray LoginPayload(const QByteArray& password) {
  QByteArray p = password.left(20);
  // Short passwords are padded with spaces: "qv7300" becomes 6 characters plus 14 spaces, giving a
  // 21-byte message and 22 bytes once framed.
  p.append(20 - p.size(), ' ');
  return QByteArray(1, char(2)) + p;
}

SimClient::SimClient() {
  QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { OnReadyRead(); });
}

bool SimClient::Connect(quint16 port, int timeoutMs) {
  socket_.connectToHost(QHostAddress::LocalHost, port);
  // Stops waiting on either outcome, connected or dropped back to unconnected after a failure,
  // then reports which one it was.
  return WaitUntil(
             [this] {
               return socket_.state() == QAbstractSocket::ConnectedState ||
                      socket_.state() == QAbstractSocket::UnconnectedState;
             },
             timeoutMs) &&
         connected();
}

void SimClient::OnReadyRead() {
  const QByteArray chunk = socket_.readAll();
  chunks_.push_back(chunk);
  for (const char c : chunk) {
    // A length byte of 0 leaves expected_ at 0, so the next byte is again read as a length; zero
    // bytes between frames are skipped this way.
    if (expected_ == 0) {
      expected_ = uint8_t(c);
      continue;
    }
    payload_.append(c);
    // A payload split across reads stays in payload_ until the length byte's count is reached.
    if (payload_.size() == expected_) {
      messages_.push_back(payload_);
      payload_.clear();
      expected_ = 0;
    }
  }
}

std::vector<QByteArray> SimClient::WaitForMany(int id, size_t count, int timeoutMs) {
  std::vector<QByteArray> found;
  while (found.size() < count) {
    std::optional<QByteArray> next = WaitFor(id, timeoutMs);
    if (!next) break;
    found.push_back(*std::move(next));
  }
  return found;
}

std::optional<QByteArray> SimClient::WaitFor(int id, int timeoutMs) {
  std::optional<QByteArray> found;
  WaitUntil(
      [&] {
        // taken_ also moves past messages with other ids, so a message skipped by one wait is
        // never returned by a later wait for its own id.
        for (; taken_ < messages_.size(); ++taken_) {
          if (uint8_t(messages_[taken_][0]) == id) {
            found = messages_[taken_++];
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

int SimClient::Login(const QByteArray& password) {
  Send(LoginPayload(password));
  const auto result = WaitFor(2);
  // Byte 1 of the id-2 reply is the login result code.
  if (!result || result->size() < 2) return -1;
  return uint8_t((*result)[1]);
}

QByteArray SimClient::rawBytes() const {
  QByteArray all;
  for (const QByteArray& c : chunks_) all += c;
  return all;
}

}  // namespace qvtest
