/*
 * Holds an item's 30 name bytes and its data, stamping Modified with PackTimeNow on each name or
 * data change. The name bytes are zeros after construction but space-padded after SetName, and
 * GetName reads either form by cutting at the first zero byte and trimming spaces.
 */
#include "fleet/pack/pack_item.h"

#include "fleet/pack/stream_read.h"

namespace qv {

TPackItem::TPackItem() : Created(PackTimeNow()), name_(kNameSize, '\0') {}

void TPackItem::SetName(const QString& name) {
  name_.fill(' ', kNameSize);
  const QByteArray bytes = name.toLatin1().left(kNameSize);
  name_.replace(0, bytes.size(), bytes);
  Modified = PackTimeNow();
}

QString TPackItem::GetName() const {
  const qsizetype zero = name_.indexOf('\0');
  // Only spaces are trimmed below; other bytes are kept.
  QByteArray bytes = zero < 0 ? name_ : name_.left(zero);
  qsizetype begin = 0;
  qsizetype end = bytes.size();
  while (begin < end && bytes[begin] == ' ') ++begin;
  while (end > begin && bytes[end - 1] == ' ') --end;
  return QString::fromLatin1(bytes.mid(begin, end - begin));
}

PackResult TPackItem::LoadData(QIODevice& stream) {
  TReadBytes read = ReadWhole(stream, kMaxDataSize);
  if (!read.Result.ok()) return read.Result;
  SetData(read.Data);
  return {};
}

PackResult TPackItem::SaveData(QIODevice& stream) const {
  if (stream.write(data_) != data_.size()) {
    return PackResult::Fail(PackStatus::WriteFailed, stream.errorString());
  }
  return {};
}

void TPackItem::SetData(const QByteArray& data) {
  data_ = data;
  Modified = PackTimeNow();
}

}  // namespace qv
