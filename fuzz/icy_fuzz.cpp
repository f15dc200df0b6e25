// The audio stream's format pieces on hostile bytes: the device's stream (header, audio, in-band
// metadata) fed in arbitrary pieces, the header parser and the header players get, the helpers
// that read a player's request, and the metadata block built from a title.
#include <algorithm>

#include "audio/icy_bytes.h"
#include "audio/icy_sync.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Fed {
  QByteArray Audio;  // every chunk handed on, back to back
  int Chunks = 0;
};

Fed Feed(const std::vector<QByteArrayView>& pieces, qv::TICYSync& sync) {
  Fed out;
  sync.OnChunk = [&out](const QByteArray& chunk) {
    QV_FUZZ_CHECK(chunk.size() == qv::TICYSync::kChunkBytes);
    out.Audio += chunk;
    ++out.Chunks;
  };
  qsizetype total = 0;
  for (const QByteArrayView piece : pieces) {
    sync.Feed(piece);
    total += piece.size();
    QV_FUZZ_CHECK(sync.Filled() >= 0 && sync.Filled() < qv::TICYSync::kChunkBytes);
    QV_FUZZ_CHECK(sync.PendingHeaderBytes() <= qv::TICYSync::kMaxHeaderBytes + piece.size());
    QV_FUZZ_CHECK(out.Audio.size() <= total);
  }
  return out;
}

void CheckHeader(QByteArrayView bytes) {
  qv::TIcyHeader h;
  h.Parse(bytes);
  QV_FUZZ_CHECK(h.IsOK() == h.StatusLine.contains("200 OK"));
  QV_FUZZ_CHECK(h.ContentType == h.ContentType.toUpper());
  // The header written for players reads back as the fields it was written from.
  qv::TIcyHeader back;
  back.Parse(h.BuildResponse());
  QV_FUZZ_CHECK(back.IsOK());
  QV_FUZZ_CHECK(back.ContentType == h.ContentType && back.StationName == h.StationName);
  QV_FUZZ_CHECK(back.Genre == h.Genre && back.Irc == h.Irc && back.Icq == h.Icq);
  QV_FUZZ_CHECK(back.Aim == h.Aim && back.Url.isEmpty());
  QV_FUZZ_CHECK(back.Public == h.Public && back.Bitrate == h.Bitrate);
  QV_FUZZ_CHECK(back.MetaInterval == h.MetaInterval);
}

void CheckRequestHelpers(QByteArrayView request) {
  for (const QByteArrayView pattern :
       {QByteArrayView("\r\n\r\n"), QByteArrayView("\n\n"), QByteArrayView("\r\n")}) {
    const qsizetype at = qv::FindPattern(request, pattern, 0);
    const auto it = std::search(request.begin(), request.end(), pattern.begin(), pattern.end());
    QV_FUZZ_CHECK(at == (it == request.end() ? -1 : it - request.begin()));
  }
  for (const char* key : {"GET /listen.m3u", "Icy-MetaData:", "User-Agent:"}) {
    const QByteArray value = qv::HeaderValue(request, key);
    QV_FUZZ_CHECK(!value.contains('\r'));
    QV_FUZZ_CHECK(value.size() <= request.size());
  }
  qsizetype kept = 0;
  for (const QByteArray& line : qv::SplitLines(request, "\r\n")) {
    QV_FUZZ_CHECK(!line.isEmpty() && !line.contains("\r\n"));
    kept += line.size();
  }
  QV_FUZZ_CHECK(kept <= request.size());
}

void CheckMetadata(QByteArrayView title) {
  const QByteArray block = qv::BuildMetadataBlock(title);
  QV_FUZZ_CHECK(!block.isEmpty());
  QV_FUZZ_CHECK(block.size() == 1 + 16 * uint8_t(block[0]));
  QV_FUZZ_CHECK(block.back() == '\0');
  QV_FUZZ_CHECK(title.isEmpty() == (block.size() == 1));
  // The title cannot end the text or its field early, nor add a field of its own.
  const QByteArray text = block.mid(1, block.indexOf('\0', 1) - 1);
  QV_FUZZ_CHECK(title.isEmpty() || text.startsWith("StreamTitle='"));
  QV_FUZZ_CHECK(text.count(';') <= 1);
  QV_FUZZ_CHECK(title.isEmpty() ||
                text.size() >= std::min(title.size(), qv::kMaxMetadataTitle) + 14);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArrayView stream(reinterpret_cast<const char*>(data), qsizetype(size));
  const uint64_t seed = qvfuzz::TakeSeed(stream);

  qv::TICYSync whole;
  const Fed once = Feed({stream}, whole);
  qv::TICYSync cut;
  const Fed pieces = Feed(qvfuzz::Pieces(stream, seed, 700), cut);
  // A header cut into pieces is still found, as long as no piece pushes the bytes kept for an
  // incomplete header past their bound.
  if (stream.size() <= qv::TICYSync::kMaxHeaderBytes) {
    QV_FUZZ_CHECK(once.Audio == pieces.Audio);
    QV_FUZZ_CHECK(whole.Filled() == cut.Filled());
    QV_FUZZ_CHECK(whole.Header().IsOK() == cut.Header().IsOK());
  }
  if (whole.Header().IsOK()) {
    const qv::TIcyHeader player = whole.PlayerHeader();
    QV_FUZZ_CHECK(player.MetaInterval == qv::TICYSync::kChunkBytes);
  }

  CheckHeader(stream);
  CheckRequestHelpers(stream);
  CheckMetadata(stream.first(std::min<qsizetype>(stream.size(), 5000)));
  return 0;
}
