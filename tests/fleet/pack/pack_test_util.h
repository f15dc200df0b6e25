// Loading and saving packs through memory buffers, for the tests.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include "fleet/pack/item_packager.h"

namespace qvtest {

inline qv::PackResult LoadBytes(qv::TItemPackager& packager, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return packager.LoadFromStream(buffer);
}

inline QByteArray SaveBytes(const qv::TItemPackager& packager) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const qv::PackResult saved = packager.SaveToStream(buffer);
  return saved.ok() ? buffer.data() : QByteArray();
}

// Bytes 0..n-1 of a pattern that deflate cannot squeeze to nothing.
inline QByteArray Pattern(int n, unsigned seed = 1) {
  QByteArray out(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (int i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<char>(i % 7 == 0 ? x & 0xff : 'a' + i % 5);
  }
  return out;
}

}  // namespace qvtest
