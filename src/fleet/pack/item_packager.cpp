/*
 * Reads and writes pack files and owns one pack's items. Loading runs LoadFromFile, LoadFromStream
 * (the whole file, up to kMaxFileSize) and then Parse. Parse checks the header and table, inflates
 * each block through the virtual Decompress under one budget for all items, and swaps its items
 * into items_ only when every entry succeeded. SaveToStream takes each item's bytes from SaveData,
 * compresses them through the virtual Compress and builds the table in memory before writing
 * anything; SaveToFile wraps it in a QSaveFile. nextId_ is the Id counter used by Adopt, Parse and
 * Clear.
 */
#include "fleet/pack/item_packager.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <bit>
#include <cstring>

#include "fleet/pack/stream_read.h"

namespace qv {
namespace {

qint32 ReadI32(const char* at) { return qFromLittleEndian<qint32>(at); }

// Reinterprets the 8 stored bytes, once put in host order, as a double.
double ReadF64(const char* at) { return std::bit_cast<double>(qFromLittleEndian<quint64>(at)); }

void AppendI32(QByteArray& out, qint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

void AppendF64(QByteArray& out, double value) {
  char bytes[8];
  qToLittleEndian(std::bit_cast<quint64>(value), bytes);
  out.append(bytes, 8);
}

// Adds in unsigned arithmetic, so passing the largest qint32 wraps instead of overflowing:
// 2147483647 + 1 gives -2147483648.
qint32 Increment(qint32 value, qint64 by) {
  return static_cast<qint32>(static_cast<quint32>(value) + static_cast<quint32>(by));
}

// Labels a raw table entry for error text, using its name field at offset 12, cut at the first
// zero byte and trimmed.
QString Describe(int index, const char* entry) {
  const QByteArrayView name(entry + 12, TPackItem::kNameSize);
  const qsizetype zero = name.indexOf('\0');
  return QStringLiteral("item %1 (\"%2\")")
      .arg(index)
      .arg(QString::fromLatin1(zero < 0 ? name : name.first(zero)).trimmed());
}

}  // namespace

// Virtual, so a subclass can supply the block coding that Parse and SaveToStream use.
QByteArray TItemPackager::Compress(QByteArrayView data) const { return ZlibCompress(data); }

TInflated TItemPackager::Decompress(QByteArrayView block, qint64 limit) const {
  return ZlibInflate(block, limit);
}

TPackItem* TItemPackager::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TPackItem* TItemPackager::FindByName(const QString& name) const {
  for (const auto& item : items_) {
    if (item->GetName() == name) return item.get();
  }
  return nullptr;
}

// Later items move down one index; their Ids stay as they are.
bool TItemPackager::RemoveItem(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  return true;
}

void TItemPackager::Clear() {
  items_.clear();
  nextId_ = 1;
}

// Overwrites any Id the item had; the counter then wraps through Increment.
void TItemPackager::Adopt(std::unique_ptr<TPackItem> item) {
  item->Id = nextId_;
  nextId_ = Increment(nextId_, 1);
  items_.push_back(std::move(item));
}

PackResult TItemPackager::LoadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return PackResult::Fail(PackStatus::OpenFailed,
                            QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
  }
  return LoadFromStream(file);
}

PackResult TItemPackager::LoadFromStream(QIODevice& stream) {
  // The whole file is read into memory, bounded by kMaxFileSize, and parsed from there.
  const TReadBytes read = ReadWhole(stream, kMaxFileSize);
  if (!read.Result.ok()) return read.Result;
  return Parse(read.Data);
}

PackResult TItemPackager::Parse(QByteArrayView file) {
  const qint64 size = file.size();
  const char* bytes = file.data();
  if (size < kHeaderSize) {
    return PackResult::Fail(
        PackStatus::TooShort,
        QStringLiteral("not a pack: %1 bytes, shorter than the 20-byte header").arg(size));
  }
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
    return PackResult::Fail(PackStatus::BadMagic, QStringLiteral("not a pack: no \"PACK\" mark"));
  }
  const qint32 version = ReadI32(bytes + 4);
  if (version != kVersion) {
    return PackResult::Fail(PackStatus::BadVersion,
                            QStringLiteral("pack version %1 is not supported").arg(version));
  }
  const qint32 storedNextId = ReadI32(bytes + 8);
  // Offsets and counts are widened to 64 bits, so the sums below cannot overflow.
  const qint64 tableOffset = ReadI32(bytes + 12);
  const qint64 count = ReadI32(bytes + 16);
  // The table must start after the header and end inside the file; it may start exactly at the end
  // only when empty, as in a 20-byte pack with table offset 20.
  const bool tableInside = count >= 0 && tableOffset >= kHeaderSize &&
                           (tableOffset < size || (tableOffset == size && count == 0)) &&
                           tableOffset + count * kEntrySize <= size;
  if (!tableInside) {
    return PackResult::Fail(
        PackStatus::BadTable,
        QStringLiteral("the item table (%1 entries at offset %2) lies outside the %3-byte file")
            .arg(count)
            .arg(tableOffset)
            .arg(size));
  }

  // Items are built apart from items_, so a failure partway leaves the packager unchanged.
  std::vector<std::unique_ptr<TPackItem>> loaded;
  loaded.reserve(static_cast<size_t>(count));
  // One budget covers all items: with a limit of 100 bytes, a first item inflating to 60 leaves 40
  // for the rest.
  qint64 budget = inflateLimit_;
  for (int i = 0; i < count; ++i) {
    const char* entry = bytes + tableOffset + qint64{i} * kEntrySize;
    const qint64 blockOffset = ReadI32(entry);
    const qint64 blockSize = ReadI32(entry + 4);
    // Each block must lie between the header and the file's end; a zero size passes this check.
    if (blockOffset < kHeaderSize || blockSize < 0 || blockOffset + blockSize > size) {
      return PackResult::Fail(PackStatus::BadBlock,
                              QStringLiteral("%1: its data block (%2 bytes at offset %3) lies "
                                             "outside the %4-byte file")
                                  .arg(Describe(i, entry))
                                  .arg(blockSize)
                                  .arg(blockOffset)
                                  .arg(size),
                              i);
    }
    TInflated inflated = Decompress(file.sliced(blockOffset, blockSize), budget);
    switch (inflated.Status) {
      case PackStatus::Ok:
        break;
      case PackStatus::TooLarge:
        return PackResult::Fail(PackStatus::TooLarge,
                                QStringLiteral("%1: the pack's data would inflate beyond %2 bytes")
                                    .arg(Describe(i, entry))
                                    .arg(inflateLimit_),
                                i);
      case PackStatus::SizeMismatch:
        return PackResult::Fail(
            PackStatus::SizeMismatch,
            QStringLiteral("%1: its zlib stream does not end where its %2-byte block ends")
                .arg(Describe(i, entry))
                .arg(blockSize),
            i);
      // Any other status is reported as damaged data.
      default:
        return PackResult::Fail(
            PackStatus::BadData,
            QStringLiteral("%1: its data block does not inflate").arg(Describe(i, entry)), i);
    }
    budget -= inflated.Data.size();

    auto item = std::make_unique<TPackItem>();
    item->SetData(inflated.Data);
    // The stored Id is kept; loaded items do not go through Adopt.
    item->Id = ReadI32(entry + 8);
    const QByteArrayView name(entry + 12, TPackItem::kNameSize);
    const qsizetype zero = name.indexOf('\0');
    // SetName pads with spaces, so the bytes in memory differ from the zero-padded field in the
    // file, though GetName returns the same text.
    item->SetName(QString::fromLatin1(zero < 0 ? name : name.first(zero)));
    // Set after SetData and SetName, which stamp Modified with the current time, so the stored
    // times win over those and over the constructor's Created.
    item->Created = ReadF64(entry + 46);
    item->Modified = ReadF64(entry + 54);
    // Records the compressed size; items made by NewItem keep -1.
    item->SetPackedSize(blockSize);
    loaded.push_back(std::move(item));
  }

  items_ = std::move(loaded);
  // Stored 7 with 3 items gives NextId 10.
  nextId_ = Increment(storedNextId, count);
  return {};
}

PackResult TItemPackager::SaveToStream(QIODevice& stream) const {
  // Everything is compressed before anything is written, so a failing item leaves the stream
  // untouched.
  std::vector<QByteArray> blocks;
  blocks.reserve(items_.size());
  QByteArray table;
  qint64 offset = kHeaderSize;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TPackItem& item = *items_[i];
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    if (PackResult saved = item.SaveData(plain); !saved.ok()) return saved;
    QByteArray block = Compress(plain.data());
    // An empty result is how Compress reports a zlib failure.
    if (block.isEmpty()) {
      return PackResult::Fail(PackStatus::WriteFailed,
                              QStringLiteral("item %1 cannot be compressed").arg(i),
                              static_cast<int>(i));
    }
    const qint64 end = offset + block.size();
    // Counts the blocks so far plus the whole table against the 32-bit limit, so each offset and
    // the table offset written below fit a qint32.
    if (end + qint64(items_.size()) * kEntrySize > kMaxFileSize) {
      return PackResult::Fail(PackStatus::TooLarge,
                              QStringLiteral("the pack would exceed %1 bytes").arg(kMaxFileSize));
    }
    AppendI32(table, static_cast<qint32>(offset));
    AppendI32(table, static_cast<qint32>(block.size()));
    AppendI32(table, item.Id);
    // GetName's trimmed text is converted to Latin-1, then truncated or zero-padded to exactly 30
    // bytes.
    QByteArray name = item.GetName().toLatin1();
    name.resize(TPackItem::kNameSize, '\0');
    table.append(name);
    // Written between name and dates, giving the offsets 42, 46 and 54 that Parse reads.
    AppendI32(table, item.Reserved);
    AppendF64(table, item.Created);
    AppendF64(table, item.Modified);
    offset = end;
    blocks.push_back(std::move(block));
  }

  QByteArray header(kMagic, sizeof kMagic);
  AppendI32(header, kVersion);
  // Parse adds the item count to this value, so saving and reloading raises NextId by Count().
  AppendI32(header, nextId_);
  // After the loop, offset is the end of the last block, where the table starts.
  AppendI32(header, static_cast<qint32>(offset));
  AppendI32(header, static_cast<qint32>(items_.size()));

  const auto fail = [&stream] {
    return PackResult::Fail(PackStatus::WriteFailed,
                            QStringLiteral("cannot write the pack: %1").arg(stream.errorString()));
  };
  // A seekable device is written from position 0; a sequential one from where it stands.
  if (!stream.isSequential() && !stream.seek(0)) return fail();
  if (stream.write(header) != header.size()) return fail();
  for (const QByteArray& block : blocks) {
    if (stream.write(block) != block.size()) return fail();
  }
  if (stream.write(table) != table.size()) return fail();
  return {};
}

PackResult TItemPackager::SaveToFile(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return PackResult::Fail(PackStatus::OpenFailed,
                            QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
  }
  if (PackResult saved = SaveToStream(file); !saved.ok()) {
    // Discards the temporary file, so the existing file stays as it was.
    file.cancelWriting();
    return saved;
  }
  // commit renames the temporary file over the target, and only after every write succeeded.
  if (!file.flush() || !file.commit()) {
    return PackResult::Fail(PackStatus::WriteFailed,
                            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }
  return {};
}

}  // namespace qv
