/*
 * Reads a QIODevice whole into a QByteArray in chunks of at most 1 MiB under a byte limit. A
 * random-access device is rewound and size-checked first, so an oversized file fails before any
 * read.
 */
#include "fleet/pack/stream_read.h"

#include <algorithm>

namespace qv {
namespace {
constexpr qint64 kChunk = 1024 * 1024;

PackResult TooLarge(qint64 limit) {
  return PackResult::Fail(PackStatus::TooLarge, QStringLiteral("more than %1 bytes").arg(limit));
}
}  // namespace

TReadBytes ReadWhole(QIODevice& device, qint64 limit) {
  TReadBytes read;
  if (!device.isSequential()) {
    if (!device.seek(0)) {
      read.Result = PackResult::Fail(PackStatus::ReadFailed, device.errorString());
      return read;
    }
    if (device.size() > limit) {
      read.Result = TooLarge(limit);
      return read;
    }
    read.Data.reserve(static_cast<qsizetype>(device.size() + kChunk));
  }
  for (;;) {
    // Asking for at most limit + 1 bytes in total lets one byte past the limit show up. With limit
    // 10 and an 11-byte stream, the first read returns 11 and TooLarge follows.
    const qint64 room = limit + 1 - read.Data.size();
    const qint64 want = std::min(kChunk, room);
    const qsizetype at = read.Data.size();
    read.Data.resize(at + static_cast<qsizetype>(want));
    const qint64 got = device.read(read.Data.data() + at, want);
    if (got < 0) {
      read.Result = PackResult::Fail(PackStatus::ReadFailed, device.errorString());
      read.Data.clear();
      return read;
    }
    read.Data.resize(at + static_cast<qsizetype>(got));
    if (read.Data.size() > limit) {
      read.Result = TooLarge(limit);
      read.Data.clear();
      return read;
    }
    // A read of zero bytes ends the loop; the buffer was already cut back to what was actually
    // read.
    if (got == 0) return read;
  }
}

}  // namespace qv
