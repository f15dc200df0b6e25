// The pack loader on any file. A pack that loads saves and loads again to the same items (ids,
// names, data and times bit for bit); NextId moves on by the number of items at each load, as
// loading uses up one id per item.
#include <QBuffer>
#include <cstring>

#include "fleet/pack/item_packager.h"
#include "fuzz/fuzz_support.h"

namespace {

// Small enough for the fuzzer's memory limit, large enough for any corpus file to inflate.
constexpr qint64 kInflateLimit = 16 * 1024 * 1024;

QByteArray Save(const qv::TItemPackager& pack) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QV_FUZZ_CHECK(pack.SaveToStream(out).ok());
  return out.data();
}

qv::PackResult Load(qv::TItemPackager& pack, const QByteArray& bytes) {
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  return pack.LoadFromStream(in);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  qv::TItemPackager first;
  first.SetInflateLimit(kInflateLimit);
  first.NewItem()->SetName(QStringLiteral("kept"));
  const qv::PackResult loaded = Load(first, file);
  if (!loaded.ok()) {
    // A pack that does not load leaves the packager as it was.
    QV_FUZZ_CHECK(!loaded.Message.isEmpty());
    QV_FUZZ_CHECK(first.Count() == 1 && first.GetItem(0)->GetName() == QStringLiteral("kept"));
    QV_FUZZ_CHECK(first.NextId() == 2);
    return 0;
  }
  QV_FUZZ_CHECK(loaded.Message.isEmpty());

  const QByteArray saved = Save(first);
  qv::TItemPackager second;
  second.SetInflateLimit(kInflateLimit);
  QV_FUZZ_CHECK(Load(second, saved).ok());
  QV_FUZZ_CHECK(second.Count() == first.Count());
  QV_FUZZ_CHECK(second.NextId() == qint32(quint32(first.NextId()) + quint32(first.Count())));
  for (int i = 0; i < first.Count(); ++i) {
    const qv::TPackItem& a = *first.GetItem(i);
    const qv::TPackItem& b = *second.GetItem(i);
    QV_FUZZ_CHECK(a.Id == b.Id && a.GetName() == b.GetName() && a.Data() == b.Data());
    QV_FUZZ_CHECK(SameBits(a.Created, b.Created) && SameBits(a.Modified, b.Modified));
    QV_FUZZ_CHECK(a.GetName().size() <= qv::TPackItem::kNameSize);
  }
  // Saving again writes the same bytes but for NextId in the header.
  QByteArray again = Save(second);
  QV_FUZZ_CHECK(again.size() == saved.size());
  std::memcpy(again.data() + 8, saved.constData() + 8, 4);
  QV_FUZZ_CHECK(again == saved);
  return 0;
}
