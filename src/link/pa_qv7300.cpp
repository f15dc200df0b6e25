/*
 * Splits the device's byte stream into frames of one nonzero length byte and that many payload
 * bytes, emitting each payload as one record, and builds such frames for sending.
 */
#include "link/pa_qv7300.h"

namespace qv {

TPAQV7300::TPAQV7300() { payload_.reserve(256); }

void TPAQV7300::Reset() {
  TProtocolAutomata::Reset();
  state_ = ParserState::psAwaitLength;
  payload_.clear();
}

QString TPAQV7300::GetName() const {
  return TProtocolAutomata::GetName() + QStringLiteral("_QV7300");
}

int TPAQV7300::GetVersion() const { return 2 * 256 + 2; }

QByteArray TPAQV7300::Encode(QByteArrayView payload) const {
  if (payload.isEmpty() || payload.size() > 255) return {};
  QByteArray frame;
  frame.reserve(payload.size() + 1);
  frame.append(char(payload.size()));
  frame.append(payload.data(), payload.size());
  return frame;
}

void TPAQV7300::ProcessByte(uint8_t b) {
  if (state_ == ParserState::psAwaitLength) {
    if (b == 0) return;
    expectedHi_ = 0;
    expectedLo_ = b;
    state_ = ParserState::psPayload;
    return;
  }
  payload_.append(char(b));
  // expectedHi_ stays 0, so a frame ends after expectedLo_ bytes: a length byte of 3 ends it on
  // the third byte.
  if (payload_.size() == expectedHi_ * 256 + expectedLo_) {
    NewChange();
    // resize(0) keeps the reserved storage for the next frame.
    payload_.resize(0);
    state_ = ParserState::psAwaitLength;
  }
}

TChange& TPAQV7300::NewChange() {
  TChange& change = TProtocolAutomata::NewChange();
  change.Data = QByteArray(payload_.constData(), payload_.size());
  return change;
}

}  // namespace qv
