// qv7300ctl report when its PDF cannot be written whole: a message with the reason and a
// non-zero exit status, never "written".
#include <gtest/gtest.h>

#include <QFile>

#include "tests/devicewin/sim_site_fixture.h"

namespace qvtest {
namespace {

class ReportWriteFailureTest : public SimSiteTest {};

TEST_F(ReportWriteFailureTest, AFileThatCannotBeWrittenFailsTheRun) {
  Start({});
  QFile regular(dir_.filePath("regular"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  struct Case {
    QString File;
    const char* Reason;
  };
  // A folder that is a regular file cannot be opened; /dev/full takes the file and fails every
  // write, as a full disk does.
  const Case cases[] = {{regular.fileName() + "/report.pdf", "Not a directory"},
                        {"/dev/full", "No space left on device"}};
  for (const Case& c : cases) {
    const CtlRun run = Run("report", {"--seconds", "1", "--pdf", c.File});
    EXPECT_EQ(run.ExitCode, 1) << c.File.toStdString();
    EXPECT_TRUE(run.Err.contains(
        QStringLiteral("qv7300ctl report: Cannot write %1: %2\n").arg(c.File, c.Reason).toUtf8()))
        << run.Err.toStdString();
    EXPECT_FALSE(run.Out.contains("written to")) << run.Out.toStdString();
  }
}

}  // namespace
}  // namespace qvtest
