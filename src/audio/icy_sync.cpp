/*
 * Turns the device's raw bytes into fixed kChunkBytes audio chunks. Feed first gathers bytes until
 * a good header, dropping text cut short by control bytes; after that, FeedAudio removes the
 * device's own metadata blocks at each MetaInterval. Append fills buffer_ and hands each full
 * chunk to OnChunk. generation_ changes on each Reset, so that Append can tell when the handler
 * has reset the reader in the middle of a feed.
 */
#include "audio/icy_sync.h"

#include "audio/icy_bytes.h"

namespace qv {
namespace {
constexpr QByteArrayView kHeaderEnd("\r\n\r\n");
}

TICYSync::TICYSync() { Reset(); }

void TICYSync::Reset() {
  ++generation_;
  header_.Reset();
  pending_.clear();
  // The buffer is kept at full chunk size; filled_ counts the valid bytes.
  buffer_ = QByteArray(kChunkBytes, '\0');
  filled_ = 0;
  audioCount_ = 0;
  inMetadata_ = false;
  // -1 means the length byte of the next metadata block has not been read yet.
  metadataLeft_ = -1;
}

void TICYSync::Feed(QByteArrayView bytes) {
  if (header_.IsOK()) {
    FeedAudio(bytes);
    return;
  }
  pending_.append(bytes);
  for (;;) {
    const qsizetype end = FindPattern(pending_, kHeaderEnd, 0);
    // A header is text: bytes before a control byte (other than CR, LF, TAB) belong to no header.
    const qsizetype limit = end < 0 ? pending_.size() : end;
    qsizetype junk = -1;
    // Scans backward for the last control byte; for "\x00ICY 200 OK\r\n\r\n" it finds index 0, and
    // that byte is removed before the scan repeats.
    for (qsizetype i = limit - 1; i >= 0 && junk < 0; --i) {
      const uint8_t b = uint8_t(pending_[i]);
      if (b < 0x20 && b != '\r' && b != '\n' && b != '\t') junk = i;
    }
    if (junk >= 0) {
      pending_.remove(0, junk + 1);
      continue;
    }
    if (end < 0) {
      // Keep only the tail that may begin a header end once the bytes are too long for a header.
      if (pending_.size() > kMaxHeaderBytes)
        pending_.remove(0, pending_.size() - (kHeaderEnd.size() - 1));
      return;
    }
    const qsizetype headerLength = end + kHeaderEnd.size();
    header_.Parse(QByteArrayView(pending_).first(headerLength));
    QByteArray rest = pending_.sliced(headerLength);
    pending_.clear();
    if (header_.IsOK()) {
      FeedAudio(rest);
      return;
    }
    // A header that is not good is discarded, and the bytes after it are searched for another
    // header.
    pending_ = std::move(rest);
  }
}

void TICYSync::FeedAudio(QByteArrayView bytes) {
  const int interval = header_.MetaInterval;
  if (interval <= 0) {
    Append(bytes);
    return;
  }
  qsizetype p = 0;
  while (p < bytes.size()) {
    if (!inMetadata_) {
      // audioCount_ carries over between calls; for an interval of 8192, with 8000 bytes counted,
      // at most 192 are taken before the block.
      const qsizetype take = std::min<qsizetype>(interval - audioCount_, bytes.size() - p);
      if (!Append(bytes.sliced(p, take))) return;
      p += take;
      audioCount_ += int(take);
      if (audioCount_ == interval) {
        inMetadata_ = true;
        audioCount_ = 0;
        metadataLeft_ = -1;
      }
      continue;
    }
    if (metadataLeft_ < 0) {
      // A length byte L announces 16 * L bytes; for L = 0 the block ends at once.
      metadataLeft_ = 16 * uint8_t(bytes[p]);
      ++p;
    }
    const qsizetype skip = std::min<qsizetype>(metadataLeft_, bytes.size() - p);
    p += skip;
    metadataLeft_ -= int(skip);
    if (metadataLeft_ == 0) inMetadata_ = false;
  }
}

bool TICYSync::Append(QByteArrayView audio) {
  const uint64_t generation = generation_;
  qsizetype p = 0;
  while (p < audio.size()) {
    const qsizetype take = std::min<qsizetype>(kChunkBytes - filled_, audio.size() - p);
    std::copy_n(audio.data() + p, take, buffer_.data() + filled_);
    filled_ += int(take);
    p += take;
    if (filled_ == kChunkBytes) {
      // The full buffer is copied out and replaced before OnChunk runs, so a Reset from the
      // handler cannot corrupt the delivered chunk.
      const QByteArray chunk = buffer_;
      buffer_ = QByteArray(kChunkBytes, '\0');
      filled_ = 0;
      if (OnChunk) OnChunk(chunk);
      if (generation != generation_) return false;  // reset by the handler
    }
  }
  return true;
}

TIcyHeader TICYSync::PlayerHeader() const {
  TIcyHeader h = header_.Clone();
  // Players are told to expect a metadata block after every chunk.
  h.MetaInterval = kChunkBytes;
  return h;
}

}  // namespace qv
