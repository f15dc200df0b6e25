// One named item of a pack: an identifier, a 30-byte name, two date-times and its data, kept
// uncompressed in memory. Owned by its TItemPackager; used on one thread at a time.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "fleet/pack/pack_result.h"
#include "fleet/pack/pack_time.h"

namespace qv {

class TPackItem {
 public:
  static constexpr int kNameSize = 30;
  // Largest data an item takes from a stream (a 32-bit file offset bounds the pack anyway).
  static constexpr qint64 kMaxDataSize = 0x7fffffff;

  // Sets a name: the 30 name bytes become spaces, then the name's first 30 bytes (Latin-1,
  // characters outside it as '?') replace them. Modified := now.
  virtual void SetName(const QString& name);
  // The name bytes up to the first zero byte, without leading and trailing spaces.
  virtual QString GetName() const;

  // Created := now; no name (30 zero bytes), no data, Id 0, Modified 0.
  TPackItem();
  virtual ~TPackItem() = default;
  TPackItem(const TPackItem&) = delete;
  TPackItem& operator=(const TPackItem&) = delete;

  // Replaces the data by the whole content of `stream`, read from its start. Modified := now.
  // A failed read, or more than kMaxDataSize bytes, leaves the item unchanged.
  virtual PackResult LoadData(QIODevice& stream);
  // Writes the whole data to `stream` at its current position.
  virtual PackResult SaveData(QIODevice& stream) const;

  // Replaces the data. Modified := now.
  void SetData(const QByteArray& data);
  const QByteArray& Data() const { return data_; }

  // The 30 name bytes as stored.
  const QByteArray& NameBytes() const { return name_; }

  // Size in bytes of the compressed block this item was read from; -1 when it was not read from a
  // pack.
  qint64 PackedSize() const { return packedSize_; }
  void SetPackedSize(qint64 size) { packedSize_ = size; }

  qint32 Id = 0;
  qint32 Reserved = 0;  // written to the file, never read back
  TPackDateTime Created = 0;
  TPackDateTime Modified = 0;

 private:
  QByteArray name_;
  QByteArray data_;
  qint64 packedSize_ = -1;
};

}  // namespace qv
