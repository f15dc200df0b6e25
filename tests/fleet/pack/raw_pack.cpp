/*
 * Builds and reads packs byte by byte, without the library, so tests can check its output and feed
 * it hand-made input. Integers and doubles are little-endian and are put together one byte at a
 * time. BuildRaw writes a 20-byte header (magic, version, NextId, table offset, count), then each
 * item's zlib block back to back from byte 20, then one 62-byte table entry per item. ParseRaw
 * reads the header and table back, and RawBlockData inflates the block of one entry.
 */
#include "tests/fleet/pack/raw_pack.h"

#include <zlib.h>

#include <cstring>

namespace qvtest {

int32_t RawI32(const QByteArray& bytes, qsizetype at) {
  uint32_t v = 0;
  // The loop starts at the highest byte, so each earlier byte is shifted in below it: the bytes 14
  // 00 00 00 give 20.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
  return static_cast<int32_t>(v);
}

double RawF64(const QByteArray& bytes, qsizetype at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(at + i));
  double d;
  // memcpy carries the 64 bits into the double unchanged, with no aliasing cast.
  std::memcpy(&d, &v, sizeof d);
  return d;
}

void PutRawI32(QByteArray& bytes, qsizetype at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  // Writes the lowest byte first; the four bytes starting at `at` must already exist in `bytes`.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void AppendRawI32(QByteArray& bytes, int32_t value) {
  // Grows the array by four zero bytes, then overwrites them in place.
  bytes.append(4, '\0');
  PutRawI32(bytes, bytes.size() - 4, value);
}

void AppendRawF64(QByteArray& bytes, double value) {
  uint64_t v;
  std::memcpy(&v, &value, sizeof v);
  for (int i = 0; i < 8; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::optional<RawPack> ParseRaw(const QByteArray& file) {
  if (file.size() < 20) return std::nullopt;
  RawPack pack;
  pack.Magic = file.left(4);
  pack.Version = RawI32(file, 4);
  pack.NextId = RawI32(file, 8);
  pack.TableOffset = RawI32(file, 12);
  pack.Count = RawI32(file, 16);
  // The table end is summed in 64 bits so a huge count cannot wrap. For example, 2 entries at
  // offset 20 need 20 + 124 = 144 bytes.
  if (pack.Count < 0 || pack.TableOffset < 20 ||
      int64_t{pack.TableOffset} + int64_t{pack.Count} * 62 > file.size()) {
    return std::nullopt;
  }
  for (int i = 0; i < pack.Count; ++i) {
    const qsizetype at = pack.TableOffset + qsizetype{i} * 62;
    RawEntry e;
    e.Offset = RawI32(file, at);
    e.Size = RawI32(file, at + 4);
    e.Id = RawI32(file, at + 8);
    e.Name = file.mid(at + 12, 30);
    e.Reserved = RawI32(file, at + 42);
    e.Created = RawF64(file, at + 46);
    e.Modified = RawF64(file, at + 54);
    // Each entry's block must also lie inside the file, again summed in 64 bits.
    if (e.Offset < 0 || e.Size < 0 || int64_t{e.Offset} + e.Size > file.size()) {
      return std::nullopt;
    }
    pack.Entries.push_back(e);
  }
  return pack;
}

std::optional<QByteArray> RawBlockData(const QByteArray& file, const RawEntry& entry,
                                       size_t maxSize) {
  // Output is capped at maxSize. uncompress returns something other than Z_OK when the data would
  // be larger or the stream is damaged, and then the result is nullopt.
  QByteArray out(static_cast<qsizetype>(maxSize), '\0');
  uLongf outSize = maxSize;
  const auto* in = reinterpret_cast<const Bytef*>(file.constData() + entry.Offset);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, in,
                 static_cast<uLong>(entry.Size)) != Z_OK) {
    return std::nullopt;
  }
  out.resize(static_cast<qsizetype>(outSize));
  return out;
}

QByteArray RawCompress(const QByteArray& data) {
  // compressBound gives the worst-case size for zlib's default level, and the buffer is cut to the
  // real size afterwards.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()));
  out.resize(static_cast<qsizetype>(size));
  return out;
}

QByteArray BuildRaw(int32_t nextId, const std::vector<RawItem>& items) {
  QByteArray blocks;
  QByteArray table;
  for (const RawItem& item : items) {
    const QByteArray block = RawCompress(item.Data);
    // A block's offset is 20 plus the bytes of all blocks written before it.
    AppendRawI32(table, static_cast<int32_t>(20 + blocks.size()));
    AppendRawI32(table, static_cast<int32_t>(block.size()));
    AppendRawI32(table, item.Id);
    // Longer names are cut to 30 bytes and shorter ones are zero-padded; nothing is trimmed.
    QByteArray name = item.Name.left(30);
    name.append(30 - name.size(), '\0');
    table.append(name);
    // The reserved field is always written as 0.
    AppendRawI32(table, 0);
    AppendRawF64(table, item.Created);
    AppendRawF64(table, item.Modified);
    blocks.append(block);
  }
  QByteArray file("PACK");
  AppendRawI32(file, 1);
  AppendRawI32(file, nextId);
  // The table starts right after the last block, which is where ParseRaw looks for it.
  AppendRawI32(file, static_cast<int32_t>(20 + blocks.size()));
  AppendRawI32(file, static_cast<int32_t>(items.size()));
  return file + blocks + table;
}

}  // namespace qvtest
