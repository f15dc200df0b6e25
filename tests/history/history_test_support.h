// Helpers of the history tests: a temporary folder with a file name in it, made-up samples, and
// direct reads of the file through SQLite itself (not through the code under test).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <optional>

#include "history/history_recorder.h"
#include "history/history_types.h"

namespace qvtest {

inline constexpr int64_t kT0 = 1'765'000'800'000;  // a whole 15 minutes (2025-12-06 05:20 UTC)

class HistoryFileTest : public ::testing::Test {
 protected:
  QString Path() const { return Dir.filePath(QStringLiteral("history.sqlite")); }
  // A recorder on `path` (default Path()) whose clock reads Now.
  std::unique_ptr<qv::THistoryRecorder> MakeRecorder(
      const qv::THistoryRetention& retention = {},
      std::chrono::milliseconds maintenanceInterval = std::chrono::minutes(1),
      const QString& path = QString(), int64_t maxPageCount = 0);

  QTemporaryDir Dir;
  std::atomic<int64_t> Now{kT0};
};

// A sample of site `site` on `kHz` with every quantity at `value`.
qv::THistorySample Sample(int64_t timeMs, int site, int kHz, double value);

// The first column of the first row of `sql` on the file at `path`, read with SQLite directly;
// nullopt when the statement fails or gives no row or NULL.
std::optional<int64_t> QueryInt(const QString& path, const QString& sql);
std::optional<QString> QueryText(const QString& path, const QString& sql);

}  // namespace qvtest
