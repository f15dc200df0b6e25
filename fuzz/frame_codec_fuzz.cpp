// The device framing fed as a byte stream cut at arbitrary points. The messages must not depend
// on the cuts, must follow the framing rule (skip zero bytes, a length byte, that many payload
// bytes), and each must re-encode to the frame it came from.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "link/pa_qv7300.h"

namespace {

struct Decoded {
  std::vector<QByteArray> Messages;
  int Callbacks = 0;
};

// Feeds every piece and collects the messages; checks what must hold of every batch.
Decoded Run(const std::vector<QByteArrayView>& pieces, qv::TPAQV7300& codec) {
  Decoded out;
  codec.SetOnChanges([&out](const qv::TChangeArray& batch, int length) {
    ++out.Callbacks;
    QV_FUZZ_CHECK(length > 0 && size_t(length) <= batch.size());
    for (int i = 0; i < length; ++i) {
      const qv::TChange& c = batch[size_t(i)];
      QV_FUZZ_CHECK(c.Flag == 0);
      QV_FUZZ_CHECK(!c.Data.isEmpty() && c.Data.size() <= 255);
      out.Messages.push_back(c.Data);
    }
  });
  for (const QByteArrayView piece : pieces) {
    const int before = out.Callbacks;
    codec.Feed(piece);
    QV_FUZZ_CHECK(out.Callbacks - before <= 1);  // at most one batch per chunk
  }
  return out;
}

// The framing rule read straight from the wire description, without the codec.
std::vector<QByteArray> Reference(QByteArrayView stream, int& pending) {
  std::vector<QByteArray> messages;
  qsizetype at = 0;
  pending = -1;
  while (at < stream.size()) {
    const uint8_t length = uint8_t(stream[at++]);
    if (length == 0) continue;
    if (stream.size() - at < length) {
      pending = int(stream.size() - at);
      break;
    }
    messages.push_back(stream.sliced(at, length).toByteArray());
    at += length;
  }
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArrayView stream(reinterpret_cast<const char*>(data), qsizetype(size));
  const uint64_t seed = qvfuzz::TakeSeed(stream);

  qv::TPAQV7300 whole;
  const Decoded once = Run({stream}, whole);
  qv::TPAQV7300 cut;
  const Decoded pieces = Run(qvfuzz::Pieces(stream, seed, 300), cut);
  QV_FUZZ_CHECK(once.Messages == pieces.Messages);
  QV_FUZZ_CHECK(whole.State() == cut.State());
  QV_FUZZ_CHECK(whole.PendingPayload() == cut.PendingPayload());

  int pending = -1;
  QV_FUZZ_CHECK(once.Messages == Reference(stream, pending));
  if (pending < 0) {
    QV_FUZZ_CHECK(whole.State() == qv::TPAQV7300::ParserState::psAwaitLength);
  } else {
    QV_FUZZ_CHECK(whole.State() == qv::TPAQV7300::ParserState::psPayload);
    QV_FUZZ_CHECK(whole.PendingPayload() == pending);
  }

  // Encoding the messages again gives a stream that decodes to the same messages.
  QByteArray encoded;
  for (const QByteArray& m : once.Messages) {
    const QByteArray frame = whole.Encode(m);
    QV_FUZZ_CHECK(frame.size() == m.size() + 1 && uint8_t(frame[0]) == m.size());
    QV_FUZZ_CHECK(frame.sliced(1) == m);
    encoded += frame;
  }
  qv::TPAQV7300 again;
  const Decoded round = Run({encoded}, again);
  QV_FUZZ_CHECK(round.Messages == once.Messages);

  // Reset drops a partial frame: the next byte is a length again.
  whole.Reset();
  QV_FUZZ_CHECK(whole.State() == qv::TPAQV7300::ParserState::psAwaitLength);
  QV_FUZZ_CHECK(whole.PendingPayload() == 0);
  return 0;
}
