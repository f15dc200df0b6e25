// qv7300ctl report against the device simulator, run as a user (or cron) would run it: the PDF
// it writes, read back with poppler's tools, and its exit statuses.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "tests/devicewin/sim_site_fixture.h"
#include "tests/support/pdf_probe.h"
#include "tools/shots/history_sample.h"

namespace qvtest {
namespace {

// Every subcommand run goes through the base fixture's Run with "report" in front, and every PDF
// path lies in the fixture's dir_ folder, so a test names only the file.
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
  // Without --scan the report is the spectrum page and the deviation page, so two pages.
  ASSERT_EQ(PdfPageCount(file), 2);
  const QString first = PdfText(file, 1);
  EXPECT_TRUE(first.contains("FM Spectrum")) << first.toStdString();
  // 104.5 is printed with two decimals as 104.50; the date and time follow the comma and change
  // from run to run, so only the prefix is checked.
  EXPECT_TRUE(first.contains("Freq: 104.50 MHz, ")) << first.toStdString();
  for (const char* entry :
       {"MPX [kHz]", "LEFT [dB]", "RIGHT [dB]", "PILOT [kHz]", "RDS [kHz]", "MULTIPATH [%]"})
    EXPECT_TRUE(first.contains(entry)) << entry;
  const QString second = PdfText(file, 2);
  EXPECT_TRUE(second.contains("MPX Deviation")) << second.toStdString();
  // The overshoot and the measure time after this prefix depend on the collected values, so they
  // are left unchecked.
  EXPECT_TRUE(second.contains(QString::fromUtf8("Total: \u00b175.0 kHz - Overshoot:")))
      << second.toStdString();
  EXPECT_TRUE(second.contains("<75.0 kHz"));
  EXPECT_TRUE(second.contains(">80.0 kHz"));
  // The first page is rasterised at 40 dpi, and more than 100 coloured pixels show the default
  // output is in colour.
  const QImage page = PdfPage(file, 1, 40);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(ColouredPixels(page), 100);
}

TEST_F(ReportCommandTest, AScanAddsTheBandPageAndMonochromeHasNoLegend) {
  Start({"--frequency", "104.5"});
  const QString file = Pdf("scan.pdf");
  // From the tool's own echo, the scan values are the start and end in MHz and the step in kHz.
  const CtlRun run =
      Report({"--seconds", "1", "--scan", "100", "106", "15", "--mono", "--pdf", file});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains("scan 100.00 - 106.00 MHz, step 15 kHz\n")) << run.Out.toStdString();
  // The scan adds a third page, the band analyzer, after the two window pages.
  ASSERT_EQ(PdfPageCount(file), 3);
  const QString band = PdfText(file, 3);
  EXPECT_TRUE(band.contains("Band Analyzer")) << band.toStdString();
  EXPECT_TRUE(band.contains("Scan Range: 100.00 - 106.00 MHz, Scan Step: 15 kHz, "))
      << band.toStdString();
  // The marker reads the tuned station, not the sweep's end.
  EXPECT_TRUE(band.contains("Marker Freq: 104.50 MHz")) << band.toStdString();
  // In monochrome the legends of both pages are absent, but the deviation header is still written.
  EXPECT_FALSE(PdfText(file, 1).contains("MPX [kHz]"));
  EXPECT_FALSE(PdfText(file, 2).contains("<75.0 kHz"));
  EXPECT_TRUE(PdfText(file, 2).contains("MPX Deviation"));
  // At 30 dpi no page may hold a single coloured pixel, the band page included.
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(ColouredPixels(PdfPage(file, p, 30)), 0) << p;
}

TEST_F(ReportCommandTest, ExitStatusAsMonitorAndNoFileWithoutAReport) {
  Start({"--status-mode", "2"});
  const QString file = Pdf("none.pdf");
  // Status mode 2 keeps the simulated device busy, so the report ends with 3 before any PDF is
  // made.
  EXPECT_EQ(Report({"--seconds", "1", "--pdf", file}).ExitCode, 3);  // busy
  EXPECT_FALSE(QFile::exists(file));
  // The simulator is still busy here, yet every list below gives 64 and not 3. Argument errors
  // win: a missing --pdf, zero seconds, an incomplete --scan, a --colour flag, and history periods
  // with an unknown unit, a zero, a negative or a 9999-week count, or no value at all.
  for (const QStringList& args :
       {QStringList{"--seconds", "1"}, QStringList{"--seconds", "0", "--pdf", file},
        QStringList{"--scan", "95", "100", "20", "--pdf", file},
        QStringList{"--scan", "95", "--pdf", file}, QStringList{"--pdf", file, "--colour"},
        QStringList{"--history", "7x", "--pdf", file},
        QStringList{"--history", "0d", "--pdf", file},
        QStringList{"--history", "-7d", "--pdf", file},
        QStringList{"--history", "9999w", "--pdf", file},
        QStringList{"--pdf", file, "--history"}}) {
    EXPECT_EQ(Report(args).ExitCode, 64) << args.join(' ').toStdString();
  }
  // The simulator is stopped before each restart so the next report meets the new options.
  sim_.Stop();
  Start({"--login-code", "3"});
  // Login code 3 makes the device refuse the login; the tool ends with 2 and leaves no file
  // behind.
  EXPECT_EQ(Report({"--seconds", "1", "--pdf", file}).ExitCode, 2);  // refused
  EXPECT_FALSE(QFile::exists(file));
  sim_.Stop();
  Start({});
  const CtlRun unwritable =
      Report({"--seconds", "1", "--pdf", dir_.filePath("missing/folder/report.pdf")});
  EXPECT_EQ(unwritable.ExitCode, 1);
  EXPECT_TRUE(unwritable.Err.contains("Cannot write")) << unwritable.Err.toStdString();
}

// The history pages of the tuned frequency over the last day from a generated history file: the
// six charts and the event table over two pages; events of another frequency, another site or
// before the period are left out.
TEST_F(ReportCommandTest, HistoryPagesFollowTheWindowsPages) {
  Start({"--frequency", "104.5"});
  QFile directory(file_);
  ASSERT_TRUE(directory.open(QIODevice::ReadOnly));
  // Stays 0 when no group is named "Site 1" in the simulator's file, which the assertion below
  // rejects.
  int siteId = 0;
  for (const QJsonValue group : QJsonDocument::fromJson(directory.readAll())["groups"].toArray()) {
    if (group["name"].toString() == "Site 1") siteId = group["id"].toInt();
  }
  ASSERT_NE(siteId, 0);
  // Wall-clock time is used because the tool measures --history 24h back from the real current
  // time.
  const int64_t now = QDateTime::currentMSecsSinceEpoch();
  qvshots::GeneratedHistory history;
  history.SiteId = siteId;
  history.FrequencyKHz = 104'500;
  // The generated file covers two days, so the 24 h period takes only its later half.
  history.FromMs = now - 2 * 24 * 3600'000LL;
  history.ToMs = now;
  // 40 events in the last day (one table page holds 28), alternately raised and cleared.
  std::vector<int64_t> shown;
  // Event i lies at now − 23 h + i·20 min, so the last (i = 39) is at now − 10 h and all 40 fall
  // in the period. The 20 even ones are raised and the 20 odd ones cleared.
  for (int i = 0; i < 40; ++i) {
    const int64_t t = now - 23 * 3600'000LL + i * 1200'000LL;
    const bool raised = i % 2 == 0;
    history.Events.push_back({t, siteId, "Site 1", 104'500, "carrier",
                              raised ? "raised" : "cleared", raised ? 21.5 : 36.25,
                              raised ? 30.0 : 35.0});
    shown.push_back(t);
  }
  const int64_t busy = now - 3600'000LL + 17'000;
  // A link event carries frequency 0 and no values, yet it must still appear, as "Link Busy".
  history.Events.push_back({busy, siteId, "Site 1", 0, "link", "busy", NAN, NAN});
  // These are left out, one for each reason: 25 h old, another frequency (98 MHz), another site.
  const std::vector<int64_t> hidden = {now - 25 * 3600'000LL, now - 2 * 3600'000LL + 3'000,
                                       now - 2 * 3600'000LL + 5'000};
  history.Events.push_back({hidden[0], siteId, "Site 1", 104'500, "pilot", "raised", 2, 4});
  history.Events.push_back({hidden[1], siteId, "Site 1", 98'000, "pilot", "raised", 2, 4});
  history.Events.push_back({hidden[2], siteId + 1, "Other", 104'500, "pilot", "raised", 2, 4});
  const QString db = dir_.filePath("history.sqlite");
  ASSERT_TRUE(qvshots::WriteGeneratedHistory(db, history).Ok());

  const QString file = Pdf("history.pdf");
  const CtlRun run =
      Report({"--seconds", "1", "--history", "24h", "--history-db", db, "--pdf", file});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  // Two window pages, six chart pages, then 41 events at 28 per table page, which makes two pages.
  ASSERT_EQ(PdfPageCount(file), 2 + 6 + 2);
  EXPECT_TRUE(PdfText(file, 1).contains("FM Spectrum"));
  const char* titles[] = {"MPX [kHz]", "PILOT [kHz]",   "RDS [kHz]",
                          "RF Level",  "MULTIPATH [%]", "LEFT [dB], RIGHT [dB]"};
  for (int p = 0; p < 6; ++p) {
    // Chart pages start at page 3 in the order of titles; LEFT and RIGHT share one page.
    const QString text = PdfText(file, 3 + p);
    EXPECT_TRUE(text.contains(QStringLiteral("History: ") + titles[p])) << p << text.toStdString();
    EXPECT_TRUE(text.contains("Site 1, Freq: 104.50 MHz")) << text.toStdString();
    EXPECT_TRUE(text.contains("Resolution 10 s")) << text.toStdString();
    EXPECT_TRUE(text.contains("Minimum to maximum")) << text.toStdString();
  }
  // Joining both table pages lets each event be found whichever page it falls on.
  const QString table = PdfText(file, 9) + PdfText(file, 10);
  EXPECT_TRUE(PdfText(file, 9).contains("History: Alarm Events (page 1 of 2)"));
  EXPECT_TRUE(PdfText(file, 10).contains("History: Alarm Events (page 2 of 2)"));
  // Local time in this format is what the table prints, so the strings match only if the event's
  // time is shown.
  const auto at = [](int64_t t) {
    return QDateTime::fromMSecsSinceEpoch(t).toString("yyyy-MM-dd HH:mm:ss");
  };
  for (int64_t t : shown) EXPECT_TRUE(table.contains(at(t))) << at(t).toStdString();
  EXPECT_TRUE(table.contains(at(busy) + " Link Busy")) << table.toStdString();
  for (int64_t t : hidden) EXPECT_FALSE(table.contains(at(t))) << at(t).toStdString();
  // The three hidden pilot events are also "raised", so exactly 20 shows that none of them slipped
  // in.
  EXPECT_EQ(table.count("Raised"), 20);
  EXPECT_EQ(table.count("Cleared"), 20);
  EXPECT_TRUE(table.contains(QString::fromUtf8("21.5 dBµV"))) << table.toStdString();
  EXPECT_TRUE(table.contains(QString::fromUtf8("35.0 dBµV")));
  // The charts are drawn: the band and the mean leave coloured ink on a chart page.
  EXPECT_GT(ColouredPixels(PdfPage(file, 6, 40)), 500);

  // A history that cannot be read: the window's pages are written, the failure is told.
  const QString second = Pdf("nohistory.pdf");
  const CtlRun missing = Report({"--seconds", "1", "--history", "7d", "--history-db",
                                 dir_.filePath("none.sqlite"), "--pdf", second});
  // A missing history file gives exit status 1 with the reason on standard error, but the two
  // window pages are still written.
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_TRUE(missing.Err.contains("no such file")) << missing.Err.toStdString();
  EXPECT_EQ(PdfPageCount(second), 2);
}

}  // namespace
}  // namespace qvtest
