/*
 * Wraps payloads in a one-byte length prefix and cuts a byte stream back into payloads, keeping a
 * partial frame between Feed calls.
 */
#include "tools/sim/framing.h"

#include <cassert>

namespace qvsim {

QByteArray Frame(const QByteArray& payload) {
  assert(!payload.isEmpty() && payload.size() <= 255);
  QByteArray out;
  out.reserve(payload.size() + 1);
  out.append(char(uint8_t(payload.size())));
  out.append(payload);
  return out;
}

std::vector<QByteArray> FrameReader::Feed(const QByteArray& chunk) {
  std::vector<QByteArray> done;
  for (const char c : chunk) {
    const auto b = uint8_t(c);
    // A zero length byte leaves expected_ at zero, so zero bytes between frames are skipped.
    if (expected_ == 0) {
      expected_ = b;
      continue;
    }
    payload_.append(c);
    if (payload_.size() == expected_) {
      done.push_back(payload_);
      payload_.clear();
      expected_ = 0;
    }
  }
  return done;
}

}  // namespace qvsim
