// qv7300ctl pack, run as a child process on files in a temporary folder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "fleet/pack/bitmap_convert.h"
#include "fleet/pack/item_packager.h"

namespace {

// Holds one run of the tool. Status stays -1 only when the run result is never filled in.
struct CtlRun {
  int Status = -1;
  QByteArray Out;
  QByteArray Err;
};

class PackCtl : public ::testing::Test {
 protected:
  // The tool's path comes from the QV_CTL environment variable. Every test gets its own folder and
  // pack path.
  void SetUp() override {
    ctl_ = qEnvironmentVariable("QV_CTL");
    ASSERT_TRUE(dir_.isValid());
    pack_ = dir_.filePath("main.pck");
  }

  // Ctl puts the "pack" subcommand before the arguments and waits up to 30 seconds.
  CtlRun Ctl(const QStringList& args) {
    QProcess process;
    process.start(ctl_, QStringList{"pack"} + args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
  }

  // Write returns the full file path so it can be passed straight to the tool.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  // Read gives empty bytes for a file that cannot be opened.
  QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString ctl_;
  QTemporaryDir dir_;
  QString pack_;
};

// The notes file is 11 bytes repeated 100 times, 1100 in all. A text list line reads name, size
// and compressed size, and the compressed size between 0 and 1100 shows the data was packed
// smaller. The JSON listing gives one object per line and must agree with it.
TEST_F(PackCtl, AddListExtractRemove) {
  const QString notes = Write("notes.txt", QByteArray("site notes\n").repeated(100));
  ASSERT_EQ(Ctl({"add", pack_, "Notes", notes}).Status, 0);
  ASSERT_EQ(Ctl({"add", pack_, "Other", notes}).Status, 0);

  const CtlRun list = Ctl({"list", pack_});
  ASSERT_EQ(list.Status, 0) << list.Err.toStdString();
  const QList<QByteArray> lines = list.Out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2);
  const QList<QByteArray> fields = lines[0].simplified().split(' ');
  ASSERT_GE(fields.size(), 4);
  EXPECT_EQ(fields[0], "Notes");
  EXPECT_EQ(fields[1], "1100");
  EXPECT_LT(fields[2].toInt(), 1100);
  EXPECT_GT(fields[2].toInt(), 0);

  const CtlRun json = Ctl({"list", pack_, "--json"});
  ASSERT_EQ(json.Status, 0);
  const QJsonObject first = QJsonDocument::fromJson(json.Out.split('\n')[0]).object();
  EXPECT_EQ(first["name"].toString(), "Notes");
  EXPECT_EQ(first["id"].toInt(), 1);
  EXPECT_EQ(first["size"].toInt(), 1100);
  EXPECT_EQ(first["compressed"].toInt(), fields[2].toInt());
  EXPECT_TRUE(QDateTime::fromString(first["modified"].toString(), Qt::ISODate).isValid());

  const QString out = dir_.filePath("out.txt");
  ASSERT_EQ(Ctl({"extract", pack_, "Notes", out}).Status, 0);
  EXPECT_EQ(Read(out), Read(notes));

  // Removing one item keeps the other intact in the pack.
  ASSERT_EQ(Ctl({"remove", pack_, "Notes"}).Status, 0);
  qv::TItemPackager packager;
  ASSERT_TRUE(packager.LoadFromFile(pack_).ok());
  ASSERT_EQ(packager.Count(), 1);
  EXPECT_EQ(packager.GetItem(0)->GetName(), "Other");
}

// Adding an existing name replaces the data in place: the pack still holds one item, and it keeps
// id 1.
TEST_F(PackCtl, AddingAgainReplacesTheData) {
  ASSERT_EQ(Ctl({"add", pack_, "Notes", Write("a.txt", "first")}).Status, 0);
  ASSERT_EQ(Ctl({"add", pack_, "Notes", Write("b.txt", "second")}).Status, 0);
  qv::TItemPackager packager;
  ASSERT_TRUE(packager.LoadFromFile(pack_).ok());
  ASSERT_EQ(packager.Count(), 1);
  EXPECT_EQ(packager.GetItem(0)->Data(), QByteArray("second"));
  EXPECT_EQ(packager.GetItem(0)->Id, 1);
}

// With --map the PNG is stored as a 24-bit bitmap. Both the fill colour and the corner pixel
// survive exactly.
TEST_F(PackCtl, MapPictureBecomesABitmap) {
  QImage image(7, 4, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  image.setPixel(6, 3, qRgb(250, 5, 5));
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&png, "PNG"));
  const CtlRun add = Ctl({"add", pack_, "Map", Write("map.png", png.data()), "--map"});
  ASSERT_EQ(add.Status, 0) << add.Err.toStdString();

  qv::TItemPackager packager;
  ASSERT_TRUE(packager.LoadFromFile(pack_).ok());
  const qv::TPackItem* map = packager.FindByName("Map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Data().left(2), QByteArray("BM"));
  const qv::TImageResult back = qv::BitmapToImage(map->Data());
  ASSERT_EQ(back.Image.size(), QSize(7, 4));
  EXPECT_EQ(back.Image.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(back.Image.pixel(6, 3), qRgb(250, 5, 5));
}

// Exit 1 means the operation failed: an unknown item (names are case-sensitive, so "notes" is not
// found), a file that is not a picture, or a missing file. Exit 64 means bad usage: a name over 30
// characters, a leading space, missing arguments, --map on list, or an unknown command. In every
// case the pack bytes stay as they were.
TEST_F(PackCtl, ErrorsExitWithAReasonAndKeepThePack) {
  const QString notes = Write("notes.txt", "text");
  ASSERT_EQ(Ctl({"add", pack_, "Notes", notes}).Status, 0);
  const QByteArray before = Read(pack_);

  struct Case {
    QStringList Args;
    int Status;
    const char* Said;
  };
  const Case cases[] = {
      {{"extract", pack_, "notes", dir_.filePath("x")}, 1, "no item named"},
      {{"remove", pack_, "Missing"}, 1, "no item named"},
      {{"add", pack_, "Map", notes, "--map"}, 1, "not a PNG, JPEG or BMP"},
      {{"add", pack_, "New", dir_.filePath("missing.txt")}, 1, "cannot open"},
      {{"list", dir_.filePath("missing.pck")}, 1, "cannot open"},
      {{"add", pack_, QString(31, 'n'), notes}, 64, "longer than 30"},
      {{"add", pack_, " Lead", notes}, 64, "space"},
      {{"list"}, 64, "usage"},
      {{"list", pack_, "--map"}, 64, "--map"},
      {{"shuffle", pack_}, 64, "usage"},
  };
  for (const Case& c : cases) {
    const CtlRun run = Ctl(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(c.Said)) << run.Err.toStdString();
    EXPECT_EQ(Read(pack_), before) << c.Args.join(' ').toStdString();
  }
}

// A pack whose item table cannot be read makes add fail with exit 1 and a message naming the item
// table. The file is not rewritten.
TEST_F(PackCtl, DamagedPackIsNotOverwritten) {
  const QByteArray damaged = QByteArray("PACK\x01\0\0\0\x01\0\0\0\xff\0\0\0\x01\0\0\0", 20) + "xyz";
  Write("main.pck", damaged);
  const CtlRun add = Ctl({"add", pack_, "Notes", Write("n.txt", "text")});
  EXPECT_EQ(add.Status, 1);
  EXPECT_TRUE(add.Err.contains("item table")) << add.Err.toStdString();
  EXPECT_EQ(Read(pack_), damaged);
}

}  // namespace
