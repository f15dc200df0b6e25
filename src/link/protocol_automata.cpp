/*
 * Runs each fed byte through the subclass's ProcessByte, adds bytes it set aside with
 * AddUnframedByte as one record with Flag 1, and passes the batch to the callback once per feed.
 */
#include "link/protocol_automata.h"

#include "link/ansi_text.h"

namespace qv {

TProtocolAutomata::TProtocolAutomata() {
  batch_.resize(kGrowStep);
  unframed_.reserve(kGrowStep);
}

TProtocolAutomata::~TProtocolAutomata() = default;

void TProtocolAutomata::Reset() { count_ = 0; }

QString TProtocolAutomata::GetName() const { return QStringLiteral("PA"); }

int TProtocolAutomata::GetVersion() const { return 2; }

void TProtocolAutomata::Feed(QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) ProcessByte(uint8_t(bytes[i]));
  if (!unframed_.isEmpty()) {
    TChange& change = NewChange();
    change.Flag = 1;
    change.Data = unframed_;
    unframed_.clear();
  }
  if (count_ > 0) {
    const int length = count_;
    count_ = 0;
    if (onChanges_) onChanges_(batch_, length);
  }
}

QByteArray TProtocolAutomata::EncodeText(const QString& text) const { return Encode(ToAnsi(text)); }

TChange& TProtocolAutomata::NewChange() {
  // Records are reused across feeds, and the array grows by 256 when full. Growing can move
  // records, so a returned reference lasts only until the next call.
  if (size_t(count_) == batch_.size()) batch_.resize(batch_.size() + kGrowStep);
  TChange& change = batch_[size_t(count_++)];
  change.Time = Now();
  change.Steady = SteadyNow();
  change.Flag = 0;
  change.Data.clear();
  return change;
}

}  // namespace qv
