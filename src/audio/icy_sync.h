// Reads the device's audio stream: finds the end of its response header, removes in-band
// metadata blocks when the header announces them, and cuts the audio into chunks of exactly
// kChunkBytes. One thread at a time (the thread that delivers the device connection's data).
//
// Stream layout after the header "...CR LF CR LF" when MetaInterval M > 0:
//   M audio bytes | length byte L | 16*L metadata bytes | M audio bytes | ...
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

#include "audio/icy_header.h"

namespace qv {

class TICYSync {
 public:
  static constexpr int kChunkBytes = 512;
  // Longest header looked for; bytes that hold no complete header within it are dropped.
  static constexpr int kMaxHeaderBytes = 16384;

  // Called with every full chunk (kChunkBytes bytes) as soon as its last byte is stored.
  using ChunkHandler = std::function<void(const QByteArray& chunk)>;

  TICYSync();

  // Back to waiting for a header; the bytes of a partial chunk are discarded. The RawBytes of the
  // last header are kept.
  void Reset();
  // Takes bytes received from the device. A header may arrive in several pieces; until a whole
  // header with a "200 OK" status has arrived, nothing is handed on. A header without it is
  // dropped and the following bytes are searched for a new one; binary bytes (control bytes
  // other than CR, LF, TAB) are never taken as part of a header.
  void Feed(QByteArrayView bytes);
  // The header for a player: a copy of the device's header with MetaInterval kChunkBytes.
  TIcyHeader PlayerHeader() const;

  const TIcyHeader& Header() const { return header_; }
  int Filled() const { return filled_; }
  bool InMetadata() const { return inMetadata_; }
  // Bytes kept while a header is still incomplete.
  qsizetype PendingHeaderBytes() const { return pending_.size(); }

  ChunkHandler OnChunk;

 private:
  void FeedAudio(QByteArrayView bytes);
  // False when the chunk handler reset the reader; the rest of the bytes is then dropped.
  bool Append(QByteArrayView audio);

  TIcyHeader header_;
  QByteArray pending_;  // received bytes of a header not yet complete
  QByteArray buffer_;
  int filled_ = 0;
  int audioCount_ = 0;  // audio bytes since the last metadata block
  bool inMetadata_ = false;
  int metadataLeft_ = -1;    // bytes of the current block still to skip; -1: length byte next
  uint64_t generation_ = 0;  // counts resets
};

}  // namespace qv
