// Damaged packs load nothing and leave the packager as it was.
#include <gtest/gtest.h>

#include <functional>

#include "fleet/pack/item_packager.h"
#include "tests/fleet/pack/pack_test_util.h"
#include "tests/fleet/pack/raw_pack.h"

namespace {

using qv::PackStatus;
using qv::TItemPackager;
using qvtest::LoadBytes;
using qvtest::Pattern;
using qvtest::PutRawI32;

// A valid pack with two items; entry fields are patched at table offset + 62 * index + field.
QByteArray GoodPack() {
  // The stored NextId is 3. The items hold 3000 and 500 pattern bytes, so both blocks are real
  // zlib streams with room to damage.
  return qvtest::BuildRaw(3, {{1, "Map", Pattern(3000, 7), 45000.5, 45000.5},
                              {2, "Notes", Pattern(500, 8), 45001.5, 45001.5}});
}

// The table offset is the little-endian int at header byte 12.
int32_t TableOffset(const QByteArray& file) { return qvtest::RawI32(file, 12); }
// Start of table entry `index`. The block offset is at +0 and the block size at +4, which are the
// fields the cases below patch.
int32_t Entry(const QByteArray& file, int index) { return TableOffset(file) + 62 * index; }

// A packager holding one item that no damaged pack may disturb.
class PackDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::TPackItem* item = packager_.NewItem();
    item->SetName("Before");
    item->SetData("kept");
    // NewItem has already used id 1, so NextId is 2. Overwriting Id afterwards leaves NextId
    // alone, and ExpectUnchanged checks both values.
    item->Id = 42;
  }
  // Runs after every refused load. The single item, its data, its id and NextId must all be as
  // SetUp left them, so a failed load may neither clear the packager nor partly fill it.
  void ExpectUnchanged() {
    ASSERT_EQ(packager_.Count(), 1);
    EXPECT_EQ(packager_.GetItem(0)->GetName(), "Before");
    EXPECT_EQ(packager_.GetItem(0)->Data(), QByteArray("kept"));
    EXPECT_EQ(packager_.GetItem(0)->Id, 42);
    EXPECT_EQ(packager_.NextId(), 2);
  }
  TItemPackager packager_;
};

// One damaged variant of GoodPack: a label for the trace, the change made to a fresh copy, and the
// status LoadBytes must report.
struct Damage {
  const char* What;
  std::function<void(QByteArray&)> Apply;
  PackStatus Expected;
};

TEST_F(PackDamage, DamagedPacksAreRefused) {
  // Cases are grouped by the first check they break. Under 20 bytes is TooShort, and a bad magic
  // or version gives BadMagic or BadVersion. A table that does not fit between byte 20 and the end
  // is BadTable; a file cut to 20 bytes keeps a valid header whose table offset points past the
  // end. A block offset or size outside the file gives BadBlock, an undecodable stream gives
  // BadData, and a block size off by one gives SizeMismatch.
  const Damage cases[] = {
      {"empty", [](QByteArray& f) { f.clear(); }, PackStatus::TooShort},
      {"cut to 10 bytes", [](QByteArray& f) { f.truncate(10); }, PackStatus::TooShort},
      {"cut to 19 bytes", [](QByteArray& f) { f.truncate(19); }, PackStatus::TooShort},
      {"cut to the header", [](QByteArray& f) { f.truncate(20); }, PackStatus::BadTable},
      {"cut inside a block", [](QByteArray& f) { f.truncate(100); }, PackStatus::BadTable},
      {"cut inside the table", [](QByteArray& f) { f.truncate(Entry(f, 1) + 10); },
       PackStatus::BadTable},
      {"last byte missing", [](QByteArray& f) { f.chop(1); }, PackStatus::BadTable},
      {"wrong magic", [](QByteArray& f) { f[3] = 'X'; }, PackStatus::BadMagic},
      {"lower-case magic", [](QByteArray& f) { f.replace(0, 4, "pack"); }, PackStatus::BadMagic},
      {"version 2", [](QByteArray& f) { PutRawI32(f, 4, 2); }, PackStatus::BadVersion},
      {"version 0", [](QByteArray& f) { PutRawI32(f, 4, 0); }, PackStatus::BadVersion},
      {"table beyond the end", [](QByteArray& f) { PutRawI32(f, 12, int32_t(f.size()) + 100); },
       PackStatus::BadTable},
      {"table at the end", [](QByteArray& f) { PutRawI32(f, 12, int32_t(f.size())); },
       PackStatus::BadTable},
      {"table inside the header", [](QByteArray& f) { PutRawI32(f, 12, 4); }, PackStatus::BadTable},
      {"negative table offset", [](QByteArray& f) { PutRawI32(f, 12, -62); }, PackStatus::BadTable},
      {"one entry too many", [](QByteArray& f) { PutRawI32(f, 16, 3); }, PackStatus::BadTable},
      {"huge count", [](QByteArray& f) { PutRawI32(f, 16, INT32_MAX); }, PackStatus::BadTable},
      {"negative count", [](QByteArray& f) { PutRawI32(f, 16, -1); }, PackStatus::BadTable},
      {"block beyond the end",
       [](QByteArray& f) { PutRawI32(f, Entry(f, 1), int32_t(f.size()) + 1); },
       PackStatus::BadBlock},
      {"block inside the header", [](QByteArray& f) { PutRawI32(f, Entry(f, 0), 0); },
       PackStatus::BadBlock},
      {"negative block offset", [](QByteArray& f) { PutRawI32(f, Entry(f, 1), -5); },
       PackStatus::BadBlock},
      {"block size past the end", [](QByteArray& f) { PutRawI32(f, Entry(f, 1) + 4, 100000); },
       PackStatus::BadBlock},
      {"negative block size", [](QByteArray& f) { PutRawI32(f, Entry(f, 0) + 4, -1); },
       PackStatus::BadBlock},
      {"offset plus size overflows",
       [](QByteArray& f) {
         // Each value is positive on its own, but their sum is about twice INT32_MAX, beyond
         // 32-bit range.
         PutRawI32(f, Entry(f, 1), INT32_MAX - 10);
         PutRawI32(f, Entry(f, 1) + 4, INT32_MAX - 10);
       },
       PackStatus::BadBlock},
      {"zlib header destroyed", [](QByteArray& f) { f[20] = 0; }, PackStatus::BadData},
      {"zlib checksum wrong",
       [](QByteArray& f) {
         // Blocks lie back to back, so block 1's offset minus one is the last byte of block 0,
         // inside zlib's trailing Adler-32 checksum.
         const int32_t end = qvtest::RawI32(f, Entry(f, 1)) - 1;  // last byte of block 0
         f[end] = static_cast<char>(f[end] ^ 0x55);
       },
       PackStatus::BadData},
      {"block is no zlib at all",
       [](QByteArray& f) {
         // All of block 1 is filled with 0xff bytes while its offset and size stay valid, so only
         // decoding can fail.
         const int32_t at = qvtest::RawI32(f, Entry(f, 1));
         const int32_t size = qvtest::RawI32(f, Entry(f, 1) + 4);
         f.replace(at, size, QByteArray(size, '\xff'));
       },
       PackStatus::BadData},
      {"block size one short",
       [](QByteArray& f) { PutRawI32(f, Entry(f, 0) + 4, qvtest::RawI32(f, Entry(f, 0) + 4) - 1); },
       PackStatus::SizeMismatch},
      {"block size one long",
       [](QByteArray& f) { PutRawI32(f, Entry(f, 0) + 4, qvtest::RawI32(f, Entry(f, 0) + 4) + 1); },
       PackStatus::SizeMismatch},
  };
  // Each case starts from a clean GoodPack copy but reuses packager_, so damage that leaked into
  // the packager would also break later cases.
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.What);
    QByteArray file = GoodPack();
    d.Apply(file);
    const qv::PackResult result = LoadBytes(packager_, file);
    EXPECT_EQ(result.Status, d.Expected) << result.Message.toStdString();
    // Every refusal must come with a message.
    EXPECT_FALSE(result.Message.isEmpty());
    ExpectUnchanged();
  }
}

// Block 1's declared size becomes 1 while block 0 stays intact. The load fails at item index 1
// with a message naming that item, and the Map item already decoded must not be kept.
TEST_F(PackDamage, DamageInALaterItemDiscardsTheEarlierOnes) {
  QByteArray file = GoodPack();
  PutRawI32(file, Entry(file, 1) + 4, 1);
  const qv::PackResult result = LoadBytes(packager_, file);
  EXPECT_EQ(result.Status, PackStatus::SizeMismatch);
  EXPECT_EQ(result.Item, 1);
  EXPECT_TRUE(result.Message.contains("Notes")) << result.Message.toStdString();
  ExpectUnchanged();
}

// The limit is measured in inflated bytes: 4,000,000 against 1,000,000 gives TooLarge.
TEST_F(PackDamage, InflatedSizeIsBounded) {
  // Deflate shrinks a run of zeros about a thousandfold; the bound stops it early.
  const QByteArray bomb = qvtest::BuildRaw(2, {{1, "Bomb", QByteArray(4000000, '\0'), 0, 0}});
  packager_.SetInflateLimit(1000000);
  EXPECT_EQ(LoadBytes(packager_, bomb).Status, PackStatus::TooLarge);
  ExpectUnchanged();

  // The bound covers all items together, and a pack exactly at it loads.
  const QByteArray two = qvtest::BuildRaw(
      3, {{1, "A", QByteArray(600, 'a'), 0, 0}, {2, "B", QByteArray(400, 'b'), 0, 0}});
  // The two items inflate to 600 + 400 = 1000 bytes. A limit of 999 refuses the pack and 1000
  // accepts it, so a total equal to the limit passes.
  packager_.SetInflateLimit(999);
  EXPECT_EQ(LoadBytes(packager_, two).Status, PackStatus::TooLarge);
  ExpectUnchanged();
  packager_.SetInflateLimit(1000);
  EXPECT_TRUE(LoadBytes(packager_, two).ok());
  // A successful load replaces the fixture's item rather than adding to it, so two items remain,
  // not three.
  EXPECT_EQ(packager_.Count(), 2);
}

// Every proper prefix, from empty to one byte short, must be refused. A single flipped byte may
// still load, for example inside a name or a date, so for flips only a failure is checked for
// leaving the packager intact.
TEST_F(PackDamage, EveryTruncationAndEveryFlippedByteIsSafe) {
  const QByteArray good = qvtest::BuildRaw(
      3, {{1, "Map", Pattern(200, 1), 1.0, 2.0}, {2, "N", Pattern(50, 2), 3.0, 4.0}});
  for (qsizetype n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(LoadBytes(packager_, good.left(n)).ok()) << "cut to " << n;
  }
  ExpectUnchanged();
  for (qsizetype i = 0; i < good.size(); ++i) {
    QByteArray file = good;
    file[i] = static_cast<char>(file[i] ^ 0xa5);
    // Each flip gets a fresh packager, because a flip that loads would replace the contents and
    // spoil the checks for later flips.
    TItemPackager fresh;
    fresh.NewItem()->SetName("Before");
    if (!LoadBytes(fresh, file).ok()) {
      ASSERT_EQ(fresh.Count(), 1) << "byte " << i;
      EXPECT_EQ(fresh.GetItem(0)->GetName(), "Before");
    }
  }
}

}  // namespace
