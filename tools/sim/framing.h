// Data-port framing: one length byte N (1..255), then N payload bytes whose byte 0 is the message
// id. Zero bytes between frames are skipped by the reader.
#pragma once

#include <QByteArray>
#include <vector>

namespace qvsim {

// The frame around `payload`. REQUIRES: 1 <= payload.size() <= 255.
QByteArray Frame(const QByteArray& payload);

// Cuts a received byte stream into payloads; a frame split over several chunks is completed by
// the chunk that brings its last byte.
class FrameReader {
 public:
  std::vector<QByteArray> Feed(const QByteArray& chunk);

 private:
  int expected_ = 0;
  QByteArray payload_;
};

}  // namespace qvsim
