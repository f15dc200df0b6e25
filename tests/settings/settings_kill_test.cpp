// Settings are never lost: a process saving the settings file is killed (SIGKILL) at random
// moments, many times; the file is always exactly the old or the new content.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <thread>

#include "settings/config_store.h"
#include "tests/settings/dialog_records.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

constexpr int kRounds = 150;
constexpr int kLatestKillMicroseconds = 15000;

// The bytes SaveConfig writes for `record` over a file that holds `before` (none: no file).
QByteArray SavedBytes(const TConfigData& record, const TConfigData* before) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qv7300cl.ini"));
  if (before) {
    EXPECT_FALSE(SaveConfig(*before, path, QStringLiteral(".")));
  }
  EXPECT_FALSE(SaveConfig(record, path, QStringLiteral(".")));
  return qvtest::ReadAll(path);
}

TEST(SettingsKill, FileIsAlwaysTheOldOrTheNewOne) {
  // What the saver alternates between.
  const TConfigData a = DefaultConfig();
  const TConfigData b = qvtest::EditedRecord();
  TConfigData bAsLoaded = b;
  bAsLoaded.LedTheme = 0;  // never stored
  const QByteArray whole[] = {SavedBytes(a, nullptr), SavedBytes(b, &a), SavedBytes(a, &b)};
  ASSERT_NE(whole[0], whole[1]);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qv7300cl.ini"));
  const unsigned seed = std::random_device()();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, kLatestKillMicroseconds);
  int sawA = 0;
  int sawB = 0;
  for (int round = 0; round < kRounds; ++round) {
    QProcess saver;
    saver.start(QStringLiteral(QV_SETTINGS_SAVER), {path});
    ASSERT_TRUE(
        qvtest::WaitUntil([&] { return saver.readAllStandardOutput().contains("saved"); }, 20000));
    // The kill lands at a random point of the saving loop; this pause chooses it.
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    saver.kill();
    ASSERT_TRUE(saver.waitForFinished(10000));
    ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit);

    const QByteArray now = qvtest::ReadAll(path);
    const bool complete = now == whole[0] || now == whole[1] || now == whole[2];
    ASSERT_TRUE(complete) << "round " << round << ": " << now.size() << " bytes";
    TConfigData loaded;
    LoadConfig(loaded, path, QStringLiteral("."));
    if (loaded == a) ++sawA;
    if (loaded == bAsLoaded) ++sawB;
    // Whatever a kill leaves besides the file is a temporary file, never a second settings file.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
      if (name == QStringLiteral("qv7300cl.ini")) continue;
      ASSERT_TRUE(name.startsWith(QStringLiteral("qv7300cl.ini.tmp."))) << name.toStdString();
      QFile::remove(dir.filePath(name));
    }
  }
  EXPECT_EQ(sawA + sawB, kRounds);
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
}

}  // namespace
}  // namespace qv
