// Items and the packager's item list: names, ids, lookup, removal, date-times.
#include <gtest/gtest.h>

#include <QBuffer>

#include "fleet/pack/item_packager.h"
#include "fleet/pack/pack_time.h"

namespace {

using qv::TItemPackager;
using qv::TPackItem;

// A new item has 30 zero name bytes, Id 0 and Modified 0. Created is stamped at construction, so
// it falls between the two clock reads.
TEST(PackItem, NewItemHasNoNameNoDataAndCreationTime) {
  const double before = qv::PackTimeNow();
  TPackItem item;
  const double after = qv::PackTimeNow();
  EXPECT_EQ(item.NameBytes(), QByteArray(30, '\0'));
  EXPECT_EQ(item.GetName(), "");
  EXPECT_TRUE(item.Data().isEmpty());
  EXPECT_EQ(item.Id, 0);
  EXPECT_EQ(item.Modified, 0);
  EXPECT_GE(item.Created, before);
  EXPECT_LE(item.Created, after);
}

TEST(PackItem, Names) {
  struct Case {
    QString Set;
    QByteArray Stored;
    QString Read;
  };
  // SetName pads with spaces to 30 bytes and cuts longer names, so 32 characters keep the first 30
  // 'a'. GetName trims the spaces. The accented Latin-1 character is stored as one byte, so
  // "Karte" plus the space and that character take 7 bytes, followed by 23 spaces.
  const Case cases[] = {
      {"Map", QByteArray("Map").append(27, ' '), "Map"},
      {"  Map  ", QByteArray("  Map").append(25, ' '), "Map"},
      {"      ", QByteArray(30, ' '), ""},
      {QString(31, 'a') + "b", QByteArray(30, 'a'), QString(30, 'a')},
      {QString::fromLatin1("Karte \xe4"), QByteArray("Karte \xe4").append(23, ' '),
       QString::fromLatin1("Karte \xe4")},
  };
  for (const Case& c : cases) {
    TPackItem item;
    item.SetName(c.Set);
    EXPECT_EQ(item.NameBytes(), c.Stored) << c.Set.toStdString();
    EXPECT_EQ(item.GetName(), c.Read) << c.Set.toStdString();
    // Every SetName also stamps Modified.
    EXPECT_GT(item.Modified, 0);
  }
}

TEST(PackItem, LoadDataTakesTheWholeStreamFromItsStart) {
  QBuffer source;
  source.setData("whole content");
  source.open(QIODevice::ReadOnly);
  // The read position is moved to 6, yet LoadData still takes the content from the start.
  source.seek(6);
  TPackItem item;
  ASSERT_TRUE(item.LoadData(source).ok());
  EXPECT_EQ(item.Data(), QByteArray("whole content"));
  EXPECT_GT(item.Modified, 0);

  QBuffer target;
  target.open(QIODevice::WriteOnly);
  target.write("> ");
  // SaveData writes at the current position, after the two bytes already there, and does not
  // rewind.
  ASSERT_TRUE(item.SaveData(target).ok());
  EXPECT_EQ(target.data(), QByteArray("> whole content"));
}

TEST(PackItem, SaveDataToAClosedDeviceFails) {
  TPackItem item;
  item.SetData("x");
  QBuffer closed;
  // A QBuffer that was never opened cannot be written to.
  EXPECT_EQ(item.SaveData(closed).Status, qv::PackStatus::WriteFailed);
}

TEST(ItemPackager, IdsLookupRemovalAndClear) {
  TItemPackager packager;
  EXPECT_EQ(packager.NextId(), 1);
  TPackItem* map = packager.NewItem();
  map->SetName("Map");
  TPackItem* other = packager.NewItem();
  other->SetName("Other");
  TPackItem* second = packager.NewItem();
  second->SetName("Map");
  EXPECT_EQ(map->Id, 1);
  EXPECT_EQ(other->Id, 2);
  EXPECT_EQ(second->Id, 3);
  EXPECT_EQ(packager.NextId(), 4);

  // Lookup is exact and case-sensitive, and returns the first of the two items named Map.
  EXPECT_EQ(packager.FindByName("Map"), map);
  EXPECT_EQ(packager.FindByName("map"), nullptr);
  EXPECT_EQ(packager.FindByName("Map "), nullptr);
  EXPECT_EQ(packager.GetItem(-1), nullptr);
  EXPECT_EQ(packager.GetItem(3), nullptr);
  EXPECT_EQ(packager.GetItem(1), other);

  // After index 0 is removed only two items remain, so index 2 is out of range. Removal does not
  // give ids back, while Clear resets NextId to 1.
  EXPECT_TRUE(packager.RemoveItem(0));
  EXPECT_FALSE(packager.RemoveItem(2));
  EXPECT_EQ(packager.Count(), 2);
  EXPECT_EQ(packager.FindByName("Map"), second);
  EXPECT_EQ(packager.NextId(), 4);

  packager.Clear();
  EXPECT_EQ(packager.Count(), 0);
  EXPECT_EQ(packager.NextId(), 1);
}

TEST(PackTime, DaysSinceTheEndOf1899) {
  struct Case {
    QDateTime Time;
    double Value;
  };
  // Values count days from midnight on 30 December 1899, with the time of day as the fraction:
  // noon is .5 and 18:00 is .75. Earlier moments are negative.
  const Case cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
      {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5},
      {QDateTime(QDate(2023, 3, 15), QTime(18, 0)), 45000.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::ToPackTime(c.Time), c.Value) << c.Time.toString().toStdString();
    EXPECT_EQ(qv::FromPackTime(c.Value), c.Time) << c.Value;
  }
  // A moment one millisecond before midnight must survive the round trip through a double.
  const QDateTime odd(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
  EXPECT_EQ(qv::FromPackTime(qv::ToPackTime(odd)), odd);
  // A value far outside the date range gives an invalid QDateTime.
  EXPECT_FALSE(qv::FromPackTime(1e300).isValid());
}

}  // namespace
