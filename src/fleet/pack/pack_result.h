// Outcome of reading or writing a pack: a status, the item it concerns and a readable reason.
#pragma once

#include <QString>
#include <utility>

namespace qv {

enum class PackStatus {
  Ok,
  OpenFailed,    // the file cannot be opened
  ReadFailed,    // reading the file or stream failed
  WriteFailed,   // writing or replacing the file failed
  TooShort,      // shorter than the 20-byte header
  BadMagic,      // the first four bytes are not "PACK"
  BadVersion,    // a version other than 1
  BadTable,      // the item table lies outside the file, or the item count is negative
  BadBlock,      // an item's data block lies outside the file
  BadData,       // an item's data block is not a valid zlib stream
  SizeMismatch,  // an item's zlib stream does not end exactly where its recorded block ends
  TooLarge,      // the data would exceed the size limit
};

struct PackResult {
  PackStatus Status = PackStatus::Ok;
  int Item = -1;    // index of the item concerned, -1 for the pack as a whole
  QString Message;  // English text for people; empty when ok

  bool ok() const { return Status == PackStatus::Ok; }
  static PackResult Fail(PackStatus status, QString message, int item = -1) {
    return {status, item, std::move(message)};
  }
};

}  // namespace qv
