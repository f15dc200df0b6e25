/*
 * Wraps zlib deflate and inflate for whole in-memory buffers. Both loops feed z_stream in passes
 * of at most the largest uInt, because its lengths are 32-bit while QByteArray sizes are 64-bit.
 * ZlibInflate also sorts each outcome into a PackStatus.
 */
#include "fleet/pack/zlib_block.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace qv {
namespace {
constexpr qint64 kMinChunk = 64 * 1024;
constexpr qint64 kMaxPass = std::numeric_limits<uInt>::max();
}  // namespace

QByteArray ZlibCompress(QByteArrayView data) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return {};
  // deflateBound is zlib's worst-case compressed size, so this one allocation holds the whole
  // stream and out is never grown.
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))),
                 Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  qint64 inLeft = data.size();
  qint64 outLeft = out.size();
  int rc = Z_OK;
  while (rc == Z_OK) {
    const qint64 inPass = std::min(inLeft, kMaxPass);
    const qint64 outPass = std::min(outLeft, kMaxPass);
    z.avail_in = static_cast<uInt>(inPass);
    z.avail_out = static_cast<uInt>(outPass);
    // Z_FINISH is passed only once the last input has been handed over. Until then deflate returns
    // Z_OK and the loop goes on; empty data finishes in the first pass.
    rc = deflate(&z, inPass == inLeft ? Z_FINISH : Z_NO_FLUSH);
    inLeft -= inPass - z.avail_in;
    outLeft -= outPass - z.avail_out;
  }
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return {};
  out.truncate(out.size() - outLeft);
  return out;
}

TInflated ZlibInflate(QByteArrayView block, qint64 limit) {
  if (block.isEmpty()) return {};
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {PackStatus::BadData, {}};
  // One byte more than the limit tells "exactly at the limit" from "beyond it".
  const qint64 cap = limit + 1;
  QByteArray out;
  qint64 produced = 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
  qint64 inLeft = block.size();
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (produced == out.size()) {
      // A full buffer already at limit + 1 means more than limit bytes came out. The break leaves
      // produced > limit for the TooLarge check below.
      if (out.size() >= cap) break;
      // For a 1000-byte block the buffer starts at 65,536 bytes (the largest of 64 KiB, 0 and
      // 4,000), then doubles, never past limit + 1.
      const qint64 grown = std::max({kMinChunk, out.size() * 2, block.size() * 4});
      out.resize(static_cast<qsizetype>(std::min(cap, grown)));
    }
    const qint64 inPass = std::min(inLeft, kMaxPass);
    const qint64 outPass = std::min<qint64>(out.size() - produced, kMaxPass);
    z.avail_in = static_cast<uInt>(inPass);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(outPass);
    rc = inflate(&z, Z_NO_FLUSH);
    inLeft -= inPass - z.avail_in;
    produced += outPass - z.avail_out;
  }
  inflateEnd(&z);
  if (produced > limit) return {PackStatus::TooLarge, {}};
  if (rc == Z_STREAM_END) {
    // The stream ended with block bytes left over: the block is longer than its stream.
    if (inLeft != 0) return {PackStatus::SizeMismatch, {}};
    out.truncate(static_cast<qsizetype>(produced));
    return {PackStatus::Ok, std::move(out)};
  }
  // Input used up before the stream's end: the block is shorter than its stream.
  if (rc == Z_BUF_ERROR && inLeft == 0) return {PackStatus::SizeMismatch, {}};
  return {PackStatus::BadData, {}};
}

}  // namespace qv
