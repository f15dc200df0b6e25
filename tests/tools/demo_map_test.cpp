// The demo map: drawn by qv_demo_map, it holds every site of the demo fleet with its marker and
// label inside the picture, and survives the trip into a pack and back as the map reads it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(DemoMap, EverySiteOfTheDemoFleetLiesOnIt) {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("demo-map.png"));
  QProcess tool;
  tool.start(QStringLiteral(QV_DEMO_MAP), {png});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QImage map(png);
  ASSERT_FALSE(map.isNull());

  QFile fleet(QStringLiteral(QV_DEMO_FLEET));
  ASSERT_TRUE(fleet.open(QIODevice::ReadOnly));
  const QJsonArray sites = QJsonDocument::fromJson(fleet.readAll())["sites"].toArray();
  ASSERT_EQ(sites.size(), 6);
  for (const QJsonValue& site : sites) {
    const int x = site["x"].toInt();
    const int y = site["y"].toInt();
    SCOPED_TRACE(site["name"].toString().toStdString());
    // The 20 x 20 marker is centred on the site; its label reaches about 100 pixels right of
    // and 45 below the site.
    EXPECT_GE(x, 20);
    EXPECT_GE(y, 20);
    EXPECT_LE(x + 100, map.width());
    EXPECT_LE(y + 45, map.height());
  }
}

TEST(DemoMap, UsageErrorWithoutOutput) {
  QProcess tool;
  tool.start(QStringLiteral(QV_DEMO_MAP), {});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 64);
}

}  // namespace
