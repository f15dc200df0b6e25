// qv7300ctl drives sessions without windows: the device window is not even part of the program,
// so no subcommand (monitor, scan, report) can construct one; the report's chart pages are.
#include <gtest/gtest.h>

#include <QProcess>

namespace {

TEST(CtlProgram, HoldsTheSessionAndTheReportPagesButNoDeviceWindow) {
  QProcess nm;
  nm.start(QStringLiteral("nm"), {QStringLiteral("-C"), QStringLiteral(QV_CTL_BINARY)});
  ASSERT_TRUE(nm.waitForFinished(60000));
  ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
  const QByteArray symbols = nm.readAllStandardOutput();
  EXPECT_TRUE(symbols.contains("qv::TDeviceSession::TDeviceSession("));
  EXPECT_TRUE(symbols.contains("qv::TReportPages::TReportPages("));
  EXPECT_FALSE(symbols.contains("qv::TDeviceForm::"));
}

}  // namespace
