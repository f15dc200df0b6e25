// A pack reader and writer for the tests, independent of the library: plain byte handling and
// zlib's one-shot compress/uncompress.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qvtest {

struct RawEntry {
  int32_t Offset = 0;
  int32_t Size = 0;
  int32_t Id = 0;
  QByteArray Name;  // all 30 bytes as stored
  int32_t Reserved = 0;
  double Created = 0;
  double Modified = 0;
};

struct RawPack {
  QByteArray Magic;
  int32_t Version = 0;
  int32_t NextId = 0;
  int32_t TableOffset = 0;
  int32_t Count = 0;
  std::vector<RawEntry> Entries;
};

int32_t RawI32(const QByteArray& bytes, qsizetype at);
double RawF64(const QByteArray& bytes, qsizetype at);
void PutRawI32(QByteArray& bytes, qsizetype at, int32_t value);
void AppendRawI32(QByteArray& bytes, int32_t value);
void AppendRawF64(QByteArray& bytes, double value);

// Header and table of a well-formed pack; nullopt when anything lies outside `file`.
std::optional<RawPack> ParseRaw(const QByteArray& file);

// Inflated block of `entry`; nullopt when zlib refuses it.
std::optional<QByteArray> RawBlockData(const QByteArray& file, const RawEntry& entry,
                                       size_t maxSize);

QByteArray RawCompress(const QByteArray& data);

// An item for BuildRaw: `name` is written as given, zero padded to 30 bytes.
struct RawItem {
  int32_t Id;
  QByteArray Name;
  QByteArray Data;
  double Created;
  double Modified;
};

// A pack laid out as the format prescribes, built by hand.
QByteArray BuildRaw(int32_t nextId, const std::vector<RawItem>& items);

}  // namespace qvtest
