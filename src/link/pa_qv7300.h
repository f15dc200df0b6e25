// The device's framing: one length byte N (1..255), then N payload bytes. Zero bytes between
// frames are skipped; there is no checksum and no time-out inside a frame.
#pragma once

#include "link/protocol_automata.h"

namespace qv {

class TPAQV7300 : public TProtocolAutomata {
 public:
  enum class ParserState { psAwaitLength, psPayload };

  TPAQV7300();

  void Reset() override;
  QString GetName() const override;  // "PA_QV7300"
  int GetVersion() const override;   // 514
  // One length byte then the payload; empty when the payload is empty or longer than 255 bytes.
  QByteArray Encode(QByteArrayView payload) const override;

  ParserState State() const { return state_; }
  int PendingPayload() const { return int(payload_.size()); }

 protected:
  void ProcessByte(uint8_t b) override;
  TChange& NewChange() override;

 private:
  ParserState state_ = ParserState::psAwaitLength;
  uint8_t expectedHi_ = 0;  // the framing never sets it; a payload is at most 255 bytes
  uint8_t expectedLo_ = 0;
  QByteArray payload_;
};

}  // namespace qv
