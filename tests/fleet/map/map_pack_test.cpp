// The map picture from the pack file.
#include "fleet/map/map_pack.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "fleet/pack/item_packager.h"
#include "tests/support/files.h"

namespace qv {
namespace {

// Each test gets a fresh temporary folder, so the pack file does not exist until the test or
// LoadMapPicture writes it.
class MapPackTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("main.pck")); }
  QTemporaryDir dir_;
};

// A missing pack is not an error: both fields come back empty, and LoadMapPicture leaves an empty
// 20-byte pack at the path.
TEST_F(MapPackTest, MissingPackIsWrittenEmpty) {
  const TMapPicture picture = LoadMapPicture(Path());
  EXPECT_TRUE(picture.Bitmap.isEmpty());
  EXPECT_TRUE(picture.Problem.isEmpty());
  // "PACK", version 1, next id 1, table offset 20, no items.
  const QByteArray expected("PACK\x01\0\0\0\x01\0\0\0\x14\0\0\0\0\0\0\0", 20);
  EXPECT_EQ(qvtest::ReadAll(Path()), expected);
}

// The two names differ only by case, and the "Map" item's bytes are returned exactly as stored. So
// the lookup is case-sensitive, and these bytes are not checked as a bitmap here.
TEST_F(MapPackTest, TheMapItemIsTaken) {
  TItemPackager pack;
  pack.NewItem()->SetName(QStringLiteral("map"));
  pack.GetItem(0)->SetData("lower case");
  pack.NewItem()->SetName(QStringLiteral("Map"));
  pack.GetItem(1)->SetData("BMthe picture");
  ASSERT_TRUE(pack.SaveToFile(Path()).ok());
  EXPECT_EQ(LoadMapPicture(Path()).Bitmap, QByteArray("BMthe picture"));
}

// A readable pack that has no "Map" item gives the same empty result as a missing pack, with no
// Problem text.
TEST_F(MapPackTest, PackWithoutMapGivesNothing) {
  TItemPackager pack;
  pack.NewItem()->SetName(QStringLiteral("Logo"));
  ASSERT_TRUE(pack.SaveToFile(Path()).ok());
  const TMapPicture picture = LoadMapPicture(Path());
  EXPECT_TRUE(picture.Bitmap.isEmpty());
  EXPECT_TRUE(picture.Problem.isEmpty());
}

// A header that does not start with "PACK" is reported through Problem. Unlike the missing-file
// case, the file is left byte for byte and is not replaced by an empty pack.
TEST_F(MapPackTest, DamagedPackIsReportedAndKept) {
  qvtest::WriteDirect(Path(), "PACX and more bytes than a header");
  const TMapPicture picture = LoadMapPicture(Path());
  EXPECT_TRUE(picture.Bitmap.isEmpty());
  EXPECT_FALSE(picture.Problem.isEmpty());
  EXPECT_EQ(qvtest::ReadAll(Path()), QByteArray("PACX and more bytes than a header"));
}

}  // namespace
}  // namespace qv
