// qv7300ctl report against the device simulator, run as a user (or cron) would run it: the PDF
// it writes, read back with poppler's tools, and its exit statuses.
#include <gtest/gtest.h>

#include <QFile>

#include "tests/devicewin/sim_site_fixture.h"
#include "tests/support/pdf_probe.h"

namespace qvtest {
namespace {

class ReportCommandTest : public SimSiteTest {
 protected:
  CtlRun Report(const QStringList& args) { return Run("report", args); }
  QString Pdf(const QString& name) const { return dir_.filePath(name); }
};

TEST_F(ReportCommandTest, WritesTheWindowsReportAfterCollecting) {
  Start({"--frequency", "104.5"});
  const QString file = Pdf("site.pdf");
  const CtlRun run = Report({"--seconds", "2", "--pdf", file});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_FALSE(run.Out.contains("pw-never-shown"));
  EXPECT_TRUE(run.Out.contains("collecting for 2 s\n"));
  EXPECT_TRUE(run.Out.contains("report: 2 pages written to " + file.toUtf8()));
  ASSERT_EQ(PdfPageCount(file), 2);
  const QString first = PdfText(file, 1);
  EXPECT_TRUE(first.contains("FM Spectrum")) << first.toStdString();
  EXPECT_TRUE(first.contains("Freq: 104.50 MHz, ")) << first.toStdString();
  for (const char* entry :
       {"MPX [kHz]", "LEFT [dB]", "RIGHT [dB]", "PILOT [kHz]", "RDS [kHz]", "MULTIPATH [%]"})
    EXPECT_TRUE(first.contains(entry)) << entry;
  const QString second = PdfText(file, 2);
  EXPECT_TRUE(second.contains("MPX Deviation")) << second.toStdString();
  EXPECT_TRUE(second.contains(QString::fromUtf8("Total: \u00b175.0 kHz - Overshoot:")))
      << second.toStdString();
  EXPECT_TRUE(second.contains("<75.0 kHz"));
  EXPECT_TRUE(second.contains(">80.0 kHz"));
  const QImage page = PdfPage(file, 1, 40);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(ColouredPixels(page), 100);
}

TEST_F(ReportCommandTest, AScanAddsTheBandPageAndMonochromeHasNoLegend) {
  Start({"--frequency", "104.5"});
  const QString file = Pdf("scan.pdf");
  const CtlRun run =
      Report({"--seconds", "1", "--scan", "100", "106", "15", "--mono", "--pdf", file});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains("scan 100.00 - 106.00 MHz, step 15 kHz\n")) << run.Out.toStdString();
  ASSERT_EQ(PdfPageCount(file), 3);
  const QString band = PdfText(file, 3);
  EXPECT_TRUE(band.contains("Band Analyzer")) << band.toStdString();
  EXPECT_TRUE(band.contains("Scan Range: 100.00 - 106.00 MHz, Scan Step: 15 kHz, "))
      << band.toStdString();
  // The marker reads the tuned station, not the sweep's end.
  EXPECT_TRUE(band.contains("Marker Freq: 104.50 MHz")) << band.toStdString();
  EXPECT_FALSE(PdfText(file, 1).contains("MPX [kHz]"));
  EXPECT_FALSE(PdfText(file, 2).contains("<75.0 kHz"));
  EXPECT_TRUE(PdfText(file, 2).contains("MPX Deviation"));
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(ColouredPixels(PdfPage(file, p, 30)), 0) << p;
}

TEST_F(ReportCommandTest, ExitStatusAsMonitorAndNoFileWithoutAReport) {
  Start({"--status-mode", "2"});
  const QString file = Pdf("none.pdf");
  EXPECT_EQ(Report({"--seconds", "1", "--pdf", file}).ExitCode, 3);  // busy
  EXPECT_FALSE(QFile::exists(file));
  for (const QStringList& args :
       {QStringList{"--seconds", "1"}, QStringList{"--seconds", "0", "--pdf", file},
        QStringList{"--scan", "95", "100", "20", "--pdf", file},
        QStringList{"--scan", "95", "--pdf", file}, QStringList{"--pdf", file, "--colour"}}) {
    EXPECT_EQ(Report(args).ExitCode, 64) << args.join(' ').toStdString();
  }
  sim_.Stop();
  Start({"--login-code", "3"});
  EXPECT_EQ(Report({"--seconds", "1", "--pdf", file}).ExitCode, 2);  // refused
  EXPECT_FALSE(QFile::exists(file));
  sim_.Stop();
  Start({});
  const CtlRun unwritable =
      Report({"--seconds", "1", "--pdf", dir_.filePath("missing/folder/report.pdf")});
  EXPECT_EQ(unwritable.ExitCode, 1);
  EXPECT_TRUE(unwritable.Err.contains("Cannot write")) << unwritable.Err.toStdString();
}

}  // namespace
}  // namespace qvtest
