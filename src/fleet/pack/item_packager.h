// A pack: named items, each stored as one zlib stream, with a header and an item table.
// File layout (integers 32-bit signed little-endian, date-times 8-byte little-endian doubles):
//   header  "PACK", version 1, NextId, table offset (20 + all blocks), item count   (20 bytes)
//   blocks  each item's data as one zlib stream, in item order, back to back
//   table   per item: block offset, block size, Id, name (30 bytes, zero padded), reserved,
//           Created, Modified                                                      (62 bytes)
// The packager owns its items. Not thread-safe: use it from one thread at a time.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

#include "fleet/pack/pack_item.h"
#include "fleet/pack/pack_result.h"
#include "fleet/pack/zlib_block.h"

namespace qv {

class TItemPackager {
 public:
  static constexpr char kMagic[4] = {'P', 'A', 'C', 'K'};
  static constexpr qint32 kVersion = 1;
  static constexpr int kHeaderSize = 20;
  static constexpr int kEntrySize = 62;
  // Default bound on the inflated size of all items of one pack together.
  static constexpr qint64 kDefaultInflateLimit = qint64{1} << 30;
  // Largest pack file: every offset in it is a 32-bit signed integer.
  static constexpr qint64 kMaxFileSize = 0x7fffffff;

  // `data` compressed as one zlib stream at the default level; empty when zlib fails.
  virtual QByteArray Compress(QByteArrayView data) const;
  // `block` inflated; it must be exactly one zlib stream. At most `limit` bytes come out.
  virtual TInflated Decompress(QByteArrayView block, qint64 limit) const;

  TItemPackager() = default;
  virtual ~TItemPackager() = default;
  TItemPackager(const TItemPackager&) = delete;
  TItemPackager& operator=(const TItemPackager&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Null when `index` is negative or not below Count().
  TPackItem* GetItem(int index) const;
  // Appends a new item of class T (a TPackItem) with Id := NextId and increases NextId.
  template <class T = TPackItem>
  T* NewItem() {
    auto item = std::make_unique<T>();
    T* raw = item.get();
    Adopt(std::move(item));
    return raw;
  }
  // The first item whose GetName() equals `name` exactly (case-sensitive), or null.
  TPackItem* FindByName(const QString& name) const;
  // Destroys the item at `index`; false when there is none. NextId is unchanged.
  bool RemoveItem(int index);
  // Destroys all items; NextId := 1.
  void Clear();

  qint32 NextId() const { return nextId_; }

  // Bound on the inflated size of all items of a pack being loaded; a pack beyond it is refused.
  void SetInflateLimit(qint64 bytes) { inflateLimit_ = bytes; }
  qint64 InflateLimit() const { return inflateLimit_; }

  // Reads a whole pack from the start of `stream`. On success the items are replaced by the
  // pack's items and NextId is the stored value plus their number. On failure nothing changes.
  // A pack without items (table offset 20 = its size) loads as an empty pack.
  PackResult LoadFromStream(QIODevice& stream);
  PackResult LoadFromFile(const QString& path);

  // Writes the pack at the start of `stream`. TooLarge when it would not fit 32-bit offsets.
  PackResult SaveToStream(QIODevice& stream) const;
  // Replaces the file atomically: a temporary file beside it, written, flushed, renamed.
  PackResult SaveToFile(const QString& path) const;

 private:
  void Adopt(std::unique_ptr<TPackItem> item);
  PackResult Parse(QByteArrayView file);

  std::vector<std::unique_ptr<TPackItem>> items_;
  qint32 nextId_ = 1;
  qint64 inflateLimit_ = kDefaultInflateLimit;
};

}  // namespace qv
