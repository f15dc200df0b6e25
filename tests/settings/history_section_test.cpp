// The [History] section through the settings store's public functions.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/config_store.h"
#include "tests/support/files.h"

namespace qv {
namespace {

using qvtest::ReadAll;
using qvtest::WriteDirect;

constexpr int64_t kDay = 24LL * 3600 * 1000;

class HistorySectionTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("qv7300cl.ini")); }

  THistoryRetention Load(const QByteArray& bytes) {
    WriteDirect(Path(), bytes);
    TConfigData config;
    LoadConfig(config, Path(), QStringLiteral("."));
    return config.History;
  }

  QTemporaryDir dir_;
};

TEST_F(HistorySectionTest, ChangedRetentionIsWrittenInDays) {
  TConfigData c = DefaultConfig();
  c.History.Rows1minMs = 30 * kDay;
  ASSERT_FALSE(SaveConfig(c, Path(), QStringLiteral(".")));
  const QByteArray text = ReadAll(Path());
  ASSERT_TRUE(text.endsWith("\n\n[History]\nRows10sDays=7\nRows1minDays=30\nRows15minDays=3653\n"))
      << text.toStdString();
  TConfigData loaded;
  LoadConfig(loaded, Path(), QStringLiteral("."));
  EXPECT_EQ(loaded.History, c.History);
}

// A file without the section stays byte for byte as it was while the retention is the default,
// and one that has the section keeps it when the retention goes back to the defaults.
TEST_F(HistorySectionTest, SectionIsWrittenOnlyWhenPresentOrChanged) {
  const QByteArray written = "[Band Analyzer]\nSTEP=2\n\n\n[Audio]\nAUDIOPOORT=4000\n";
  WriteDirect(Path(), written);
  TConfigData c;
  LoadConfig(c, Path(), QStringLiteral("."));
  ASSERT_FALSE(SaveConfig(c, Path(), QStringLiteral(".")));
  const QByteArray once = ReadAll(Path());
  EXPECT_FALSE(once.contains("History")) << once.toStdString();
  ASSERT_FALSE(SaveConfig(c, Path(), QStringLiteral(".")));
  EXPECT_EQ(ReadAll(Path()), once);

  c.History.Rows10sMs = 2 * kDay;
  ASSERT_FALSE(SaveConfig(c, Path(), QStringLiteral(".")));
  c.History = THistoryRetention();
  ASSERT_FALSE(SaveConfig(c, Path(), QStringLiteral(".")));
  EXPECT_TRUE(
      ReadAll(Path()).endsWith("[History]\nRows10sDays=7\nRows1minDays=90\nRows15minDays=3653\n"));
}

TEST_F(HistorySectionTest, ValuesAreReadAsWholeDaysInRange) {
  struct TCase {
    const char* Text;
    int64_t Rows10sMs;
  };
  const TCase cases[] = {
      {"14", 14 * kDay}, {"0", 1 * kDay}, {"-5", 1 * kDay},    {"99999", 36525 * kDay},
      {"abc", 7 * kDay}, {"", 7 * kDay},  {"0x10", 16 * kDay},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const THistoryRetention r =
        Load(QByteArray("[History]\nRows10sDays=") + c.Text + "\nRows15minDays=20\n");
    EXPECT_EQ(r.Rows10sMs, c.Rows10sMs);
    EXPECT_EQ(r.Rows1minMs, 90 * kDay);
    EXPECT_EQ(r.Rows15minMs, 20 * kDay);
  }
}

// A record whose retention is not whole days is saved rounded to the nearest day.
TEST_F(HistorySectionTest, PartDaysAreRounded) {
  TConfigData c = DefaultConfig();
  c.History.Rows10sMs = 3 * kDay + kDay / 2;
  c.History.Rows1minMs = 40 * kDay - kDay / 3;
  ASSERT_FALSE(SaveConfig(c, Path(), QStringLiteral(".")));
  TConfigData loaded;
  LoadConfig(loaded, Path(), QStringLiteral("."));
  EXPECT_EQ(loaded.History.Rows10sMs, 4 * kDay);
  EXPECT_EQ(loaded.History.Rows1minMs, 40 * kDay);
}

}  // namespace
}  // namespace qv
