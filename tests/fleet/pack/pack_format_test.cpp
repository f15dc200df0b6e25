// The byte layout of packs: ours read by an independent reader, hand-built ones read by ours.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fleet/pack/item_packager.h"
#include "tests/fleet/pack/pack_test_util.h"
#include "tests/fleet/pack/raw_pack.h"

namespace {

using qv::TItemPackager;
using qv::TPackItem;
using qvtest::LoadBytes;
using qvtest::Pattern;
using qvtest::SaveBytes;

// With no items the file is only the 20-byte header: magic, then version, NextId, table offset and
// count as little-endian 32-bit ints. The table offset points just past the header and the count
// is zero.
TEST(PackFormat, EmptyPackIsTheHeaderAlone) {
  TItemPackager packager;
  const QByteArray file = SaveBytes(packager);
  const QByteArray expected("PACK\x01\0\0\0\x01\0\0\0\x14\0\0\0\0\0\0\0", 20);
  EXPECT_EQ(file, expected);
}

// Saves two items and checks the layout with ParseRaw. The blocks sit back to back from byte 20,
// the table follows them, and nothing follows the table's 62-byte entries.
TEST(PackFormat, WrittenPackReadsBackIndependently) {
  TItemPackager packager;
  const QByteArray mapData = Pattern(5000, 1);
  const QByteArray notesData = Pattern(300, 2);
  TPackItem* map = packager.NewItem();
  map->SetName("Map");
  map->SetData(mapData);
  map->Created = 36526.5;  // 1 January 2000, noon
  map->Modified = -1.25;   // 29 December 1899, 06:00
  TPackItem* notes = packager.NewItem();
  notes->SetName("  Site notes ");
  notes->SetData(notesData);
  notes->Created = 45000.75;
  notes->Modified = 45001.0;

  const QByteArray file = SaveBytes(packager);
  const auto raw = qvtest::ParseRaw(file);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->Magic, QByteArray("PACK"));
  EXPECT_EQ(raw->Version, 1);
  // The two NewItem calls used ids 1 and 2, so the saved NextId is 3.
  EXPECT_EQ(raw->NextId, 3);
  ASSERT_EQ(raw->Count, 2);
  const qvtest::RawEntry& e0 = raw->Entries[0];
  const qvtest::RawEntry& e1 = raw->Entries[1];
  EXPECT_EQ(e0.Offset, 20);
  EXPECT_EQ(e1.Offset, 20 + e0.Size);
  EXPECT_EQ(raw->TableOffset, 20 + e0.Size + e1.Size);
  EXPECT_EQ(file.size(), raw->TableOffset + 2 * 62);

  EXPECT_EQ(e0.Id, 1);
  EXPECT_EQ(e1.Id, 2);
  // Names are written zero-padded to 30 bytes.
  EXPECT_EQ(e0.Name, QByteArray("Map").append(27, '\0'));
  // The spaces around the name given to SetName are trimmed before writing, so 10 name bytes are
  // followed by 20 zeros.
  EXPECT_EQ(e1.Name, QByteArray("Site notes").append(20, '\0'));
  EXPECT_EQ(e0.Reserved, 0);
  EXPECT_EQ(e1.Reserved, 0);
  // Date-times are little-endian IEEE doubles at entry offsets 46 and 54.
  const qsizetype entry0 = raw->TableOffset;
  // These are the expected raw bytes of the Created and Modified values set on map above, read
  // straight from the file rather than through RawF64.
  EXPECT_EQ(file.mid(entry0 + 46, 8), QByteArray::fromHex("00000000d0d5e140"));
  EXPECT_EQ(file.mid(entry0 + 54, 8), QByteArray::fromHex("000000000000f4bf"));
  EXPECT_EQ(e1.Created, 45000.75);
  EXPECT_EQ(e1.Modified, 45001.0);

  // Each block is one zlib stream at the default level (header 78 9C).
  EXPECT_EQ(file.mid(e0.Offset, 2), QByteArray::fromHex("789c"));
  // 100000 is only the output cap for RawBlockData; the items inflate to 5000 and 300 bytes.
  EXPECT_EQ(qvtest::RawBlockData(file, e0, 100000), mapData);
  EXPECT_EQ(qvtest::RawBlockData(file, e1, 100000), notesData);
}

// The ids 3, 5 and 6 and the stored NextId 7 differ from anything NewItem would hand out, so the
// checks show that stored ids are kept.
TEST(PackFormat, HandBuiltPackLoads) {
  const QByteArray mapData = Pattern(4000, 3);
  const QByteArray file =
      qvtest::BuildRaw(7, {{3, "Map", mapData, 36526.5, 36527.25},
                           {5, QByteArray("  padded  \0junk", 15), "hello", 1.5, 2.5},
                           {6, QByteArray(30, 'N'), {}, 3.0, 4.0}});
  TItemPackager packager;
  ASSERT_TRUE(LoadBytes(packager, file).ok());
  ASSERT_EQ(packager.Count(), 3);
  const TPackItem* map = packager.GetItem(0);
  EXPECT_EQ(map->GetName(), "Map");
  EXPECT_EQ(map->Id, 3);
  EXPECT_EQ(map->Data(), mapData);
  EXPECT_EQ(map->Created, 36526.5);
  EXPECT_EQ(map->Modified, 36527.25);
  // The name ends at the first zero byte; surrounding spaces are dropped.
  EXPECT_EQ(packager.GetItem(1)->GetName(), "padded");
  EXPECT_EQ(packager.GetItem(1)->Data(), QByteArray("hello"));
  EXPECT_EQ(packager.GetItem(1)->Id, 5);
  // A name filling all 30 bytes has no terminating zero.
  EXPECT_EQ(packager.GetItem(2)->GetName(), QString(30, 'N'));
  // An item with empty data still gets a block, the output of RawCompress on nothing, and loads as
  // empty.
  EXPECT_TRUE(packager.GetItem(2)->Data().isEmpty());
  EXPECT_EQ(packager.GetItem(2)->Modified, 4.0);
  // Loading uses up one id per item after the stored NextId.
  EXPECT_EQ(packager.NextId(), 10);
  EXPECT_EQ(packager.FindByName("Map"), map);
  // PackedSize is the compressed size of the block on disk, not the 4000 inflated bytes.
  EXPECT_EQ(map->PackedSize(), qvtest::ParseRaw(file)->Entries[0].Size);
}

TEST(PackFormat, EmptyBlockGivesEmptyData) {
  QByteArray file = qvtest::BuildRaw(2, {{1, "Empty", "x", 0, 0}});
  const auto raw = qvtest::ParseRaw(file);
  // Entry 0's size field (table offset + 4) is set to 0, so its block has no bytes at all. The
  // loader must treat this as empty data, not as a broken stream.
  qvtest::PutRawI32(file, raw->TableOffset + 4, 0);
  TItemPackager packager;
  ASSERT_TRUE(LoadBytes(packager, file).ok());
  ASSERT_EQ(packager.Count(), 1);
  EXPECT_TRUE(packager.GetItem(0)->Data().isEmpty());
}

TEST(PackFormat, RoundTripKeepsItemsAndCountsUpNextId) {
  TItemPackager first;
  for (int i = 0; i < 2; ++i) {
    TPackItem* item = first.NewItem();
    item->SetName(QStringLiteral("Item %1").arg(i));
    item->SetData(Pattern(1000 * (i + 1), static_cast<unsigned>(i)));
  }
  // A third item with no data, so the round trip also covers an empty block.
  first.NewItem()->SetName("Empty");
  const QByteArray file = SaveBytes(first);

  TItemPackager second;
  ASSERT_TRUE(LoadBytes(second, file).ok());
  ASSERT_EQ(second.Count(), first.Count());
  for (int i = 0; i < first.Count(); ++i) {
    const TPackItem* a = first.GetItem(i);
    const TPackItem* b = second.GetItem(i);
    EXPECT_EQ(b->GetName(), a->GetName());
    EXPECT_EQ(b->Data(), a->Data());
    EXPECT_EQ(b->Id, a->Id);
    EXPECT_EQ(b->Created, a->Created);
    EXPECT_EQ(b->Modified, a->Modified);
  }
  // Three items saved with NextId 4 load into a packager whose NextId becomes 4 + 3 = 7.
  EXPECT_EQ(second.NextId(), first.NextId() + first.Count());
  // What was loaded saves to the same table and blocks; only NextId moved on.
  QByteArray again = SaveBytes(second);
  QByteArray expected = file;
  // Header byte 8 holds NextId; patching it in the original bytes gives what the second save must
  // produce.
  qvtest::PutRawI32(expected, 8, second.NextId());
  EXPECT_EQ(again, expected);
}

// The empty pack stores NextId 1 and no entries. Loading it removes the old item and leaves NextId
// at 1 + 0 = 1.
TEST(PackFormat, EmptyPackLoadsAsEmpty) {
  TItemPackager source;
  const QByteArray empty = SaveBytes(source);
  TItemPackager packager;
  packager.NewItem()->SetName("Old");
  const qv::PackResult result = LoadBytes(packager, empty);
  EXPECT_TRUE(result.ok()) << result.Message.toStdString();
  EXPECT_EQ(packager.Count(), 0);
  EXPECT_EQ(packager.NextId(), 1);
}

// The old content is 10000 bytes of 'x'. After the save the directory must hold only main.pck, and
// that file must load back with the new item.
TEST(PackFormat, SaveToFileReplacesTheFileAndLeavesNoTemporaries) {
  QTemporaryDir dir;
  const QString path = dir.filePath("main.pck");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x'));
  }
  TItemPackager packager;
  TPackItem* item = packager.NewItem();
  item->SetName("Map");
  item->SetData("data");
  ASSERT_TRUE(packager.SaveToFile(path).ok());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"main.pck"});

  TItemPackager loaded;
  ASSERT_TRUE(loaded.LoadFromFile(path).ok());
  ASSERT_NE(loaded.FindByName("Map"), nullptr);
  EXPECT_EQ(loaded.FindByName("Map")->Data(), QByteArray("data"));
}

TEST(PackFormat, FileErrorsAreReported) {
  QTemporaryDir dir;
  TItemPackager packager;
  // A missing file on load and a missing directory on save both report OpenFailed.
  EXPECT_EQ(packager.LoadFromFile(dir.filePath("missing.pck")).Status, qv::PackStatus::OpenFailed);
  EXPECT_EQ(packager.SaveToFile(dir.filePath("no/such/dir/main.pck")).Status,
            qv::PackStatus::OpenFailed);
}

}  // namespace
