// Reports as "Print" makes them from the device window: the pages, headers and legends, the chart
// pictures (print colours and grey, with the print logo) and the chart's colours afterwards, and
// the PDF the pages print to, read back with poppler's tools.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "gui/devicewin/band_tab.h"
#include "gui/devicewin/deviation_tab.h"
#include "gui/devicewin/spectrum_tab.h"
#include "gui/report/report_print.h"
#include "tests/gui/report/report_fixture.h"
#include "tests/support/pdf_probe.h"

namespace qvtest {
namespace {

using namespace qv;

const QColor kLogoNavy(28, 61, 110);

QImage Render(const QPicture& picture, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::magenta);  // anything the picture leaves undrawn shows
  QPainter painter(&image);
  painter.drawPicture(0, 0, picture);
  return image;
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

TEST_F(ReportTest, TwoPagesWithoutAScanEachWithItsHeaderAndLegend) {
  Feed(186);
  const TReport report = MakeReport();
  ASSERT_EQ(report.size(), 2u);

  const QStringList spectrum = report[0].Header.split(u'\n');
  ASSERT_EQ(spectrum.size(), 3);  // two lines, each ending with a line break
  EXPECT_EQ(spectrum[0], "FM Spectrum");
  EXPECT_TRUE(spectrum[1].startsWith("Freq: 104.50 MHz, ")) << spectrum[1].toStdString();
  EXPECT_EQ(spectrum[2], "");
  EXPECT_EQ(report[0].DefaultHeader, report[0].Header);
  ASSERT_EQ(report[0].Legend.size(), 7u);
  EXPECT_EQ(report[0].Legend[0].Text, "MPX [kHz]");
  EXPECT_EQ(report[0].Legend[6].Text, "MULTIPATH [%]");

  const QString info = form_->DeviationTab()->InfoLabel()->text();
  // 16 of every 31 values (75..90 kHz) are at or above 75 kHz; 18.5 s from the first value to
  // the last.
  EXPECT_EQ(info,
            QString::fromUtf8("Total: \u00b175.0 kHz - Overshoot:51.6%, Measure Time:00:00:18 "));
  EXPECT_EQ(report[1].Header, "MPX Deviation\n" + info + "\n" + spectrum[1] + "\n");
  ASSERT_EQ(report[1].Legend.size(), 3u);
  EXPECT_EQ(report[1].Legend[0].Text, "<75.0 kHz");
  EXPECT_EQ(report[1].Legend[1].Text, "75.0kHz - 80.0kHz");
  EXPECT_EQ(report[1].Legend[2].Text, ">80.0 kHz");
}

TEST_F(ReportTest, ABandScanAddsAThirdPageWithoutLegend) {
  Scan();
  Feed(50);
  const TReport report = MakeReport();
  ASSERT_EQ(report.size(), 3u);
  EXPECT_TRUE(report[2].Header.startsWith(
      "Band Analyzer\nScan Range: 95.00 - 100.00 MHz, Scan Step: 10 kHz, "))
      << report[2].Header.toStdString();
  EXPECT_TRUE(report[2].Header.endsWith(u'\n'));
  EXPECT_TRUE(report[2].Legend.empty());
}

TEST_F(ReportTest, ThePicturesShowTheChartInPrintColoursAndInGreyWithThePrintLogo) {
  Scan();
  Feed(200);
  const TReport report = MakeReport();
  ASSERT_EQ(report.size(), 3u);
  const std::array<TChart*, 3> charts{form_->SpectrumTab()->Chart(), form_->DeviationTab()->Chart(),
                                      form_->BandTab()->Chart()};
  for (size_t i = 0; i < report.size(); ++i) {
    SCOPED_TRACE(i);
    const TPreviewPage& page = report[i];
    // Captured at the chart's size on screen, also for tabs that were never shown.
    EXPECT_EQ(page.PictureSize, charts[i]->size());
    EXPECT_GT(page.PictureSize.width(), 600);
    const QImage colour = Render(page.ColorPicture, page.PictureSize);
    const QImage grey = Render(page.MonochromePicture, page.PictureSize);
    // White paper, not the window's button-face background.
    EXPECT_EQ(colour.pixelColor(2, page.PictureSize.height() - 3), QColor(Qt::white));
    EXPECT_EQ(grey.pixelColor(2, page.PictureSize.height() - 3), QColor(Qt::white));
    EXPECT_GT(ColouredPixels(colour), 200);
    // The logo's navy turns grey as well.
    EXPECT_EQ(ColouredPixels(grey), 0);

    // The vector logo, 70 pixels wide, 5 pixels in from the top-right corner; not the screen's.
    const QRect bounds(QPoint(0, 0), page.PictureSize);
    const QRect print = ChartLogoRect(bounds, true);
    EXPECT_EQ(print, QRect(bounds.width() - 75, 5, 70, 25));
    EXPECT_TRUE(Near(colour.pixelColor(print.left() + 2, print.center().y()), kLogoNavy));
    const QRect screen = ChartLogoRect(bounds, false);
    const QPoint screenOnly(screen.left() + 3, screen.bottom() - 2);
    ASSERT_FALSE(print.contains(screenOnly));
    EXPECT_FALSE(Near(colour.pixelColor(screenOnly), kLogoNavy));
  }
  // On screen the chart shows the raster logo.
  TChart* chart = form_->SpectrumTab()->Chart();
  const QImage shown = chart->grab().toImage();
  const QRect screen = ChartLogoRect(chart->rect(), false);
  EXPECT_TRUE(Near(shown.pixelColor(screen.left() + 3, screen.center().y()), kLogoNavy));
}

TEST_F(ReportTest, TheChartsHaveTheirOwnColoursAgainAfterTheCapture) {
  Scan();
  Feed(100);
  const std::array<TChart*, 3> charts{form_->SpectrumTab()->Chart(), form_->DeviationTab()->Chart(),
                                      form_->BandTab()->Chart()};
  std::array<QImage, 3> before;
  std::array<std::vector<QPen>, 3> pens;
  for (size_t i = 0; i < charts.size(); ++i) {
    before[i] = charts[i]->toPixmap(500, 300).toImage();
    for (int p = 0; p < charts[i]->plottableCount(); ++p)
      pens[i].push_back(charts[i]->plottable(p)->pen());
  }
  const TReport report = MakeReport();
  ASSERT_EQ(report.size(), 3u);
  for (size_t i = 0; i < charts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(charts[i]->Monochrome());
    EXPECT_FALSE(charts[i]->PrintColors());
    EXPECT_FALSE(charts[i]->Printing());
    for (int p = 0; p < charts[i]->plottableCount(); ++p)
      EXPECT_EQ(charts[i]->plottable(p)->pen(), pens[i][size_t(p)]);
    const QImage after = charts[i]->toPixmap(500, 300).toImage();
    // The band chart's clock moves on; the other two must look as before.
    if (i < 2) {
      EXPECT_EQ(after, before[i]);
    }
    // The window's background is the button face, not the paper's white.
    EXPECT_NE(after.pixelColor(1, 299), QColor(Qt::white));
  }
}

// The pages of a report in a PDF, as poppler reads them.
class ReportPdfTest : public ReportTest {
 protected:
  QString Write(bool monochrome) {
    const QString file = FilePath(monochrome ? "mono.pdf" : "colour.pdf");
    const std::optional<QString> error = WriteReportPdf(report_, file, monochrome);
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    return file;
  }
  TReport report_;
};

TEST_F(ReportPdfTest, EveryPageCarriesItsHeaderAndTheLegendIsInColourOnly) {
  Scan();
  Feed(200);
  report_ = MakeReport();
  const QString info = form_->DeviationTab()->InfoLabel()->text().simplified();
  const QStringList legends[] = {
      {"MPX [kHz]", "LEFT [dB]", "RIGHT [dB]", QString::fromUtf8("RF Level [dB\u00b5V]"),
       "PILOT [kHz]", "RDS [kHz]", "MULTIPATH [%]"},
      {"<75.0 kHz", "75.0kHz - 80.0kHz", ">80.0 kHz"},
      {}};
  for (const bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    const QString file = Write(mono);
    ASSERT_EQ(PdfPageCount(file), 3);
    const QSizeF size = PdfPageSize(file);
    EXPECT_GT(size.width(), size.height()) << "landscape";
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      const QString text = PdfText(file, page);
      for (const QString& line : report_[size_t(page - 1)].Header.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(text.contains(line.simplified()))
            << line.toStdString() << " in " << text.toStdString();
      for (const QString& entry : legends[page - 1])
        EXPECT_EQ(text.contains(entry), !mono) << entry.toStdString();
    }
    EXPECT_TRUE(PdfText(file, 2).contains(info));
    const QImage page2 = PdfPage(file, 2, 40);
    ASSERT_FALSE(page2.isNull());
    if (mono) {
      EXPECT_EQ(ColouredPixels(page2), 0);
    } else {
      EXPECT_GT(ColouredPixels(page2), 100);
    }
  }
}

TEST_F(ReportPdfTest, ThePaperIsTheLocalesLetterOrA4InLandscape) {
  Feed(20);
  report_ = MakeReport();
  struct Case {
    QLocale Locale;
    QSizeF Points;
  };
  const QLocale before;
  for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), {792, 612}},
                        Case{QLocale(QLocale::German, QLocale::Germany), {842, 595}},
                        Case{QLocale(QLocale::English, QLocale::UnitedKingdom), {842, 595}}}) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    QLocale::setDefault(c.Locale);
    const QString file = Write(false);
    QLocale::setDefault(before);
    EXPECT_EQ(PdfPageSize(file), c.Points);
  }
}

// Margins in mm from the paper's edges, as the preview and the printer take them.
TEST_F(ReportPdfTest, TheMarginsAreHonouredAndTheChartAreaIsDrawn) {
  Feed(100);
  report_ = MakeReport();
  struct Case {
    QMarginsF Mm;
  };
  for (const Case c : {Case{{10, 10, 10, 10}}, Case{{25, 20, 40, 15}}}) {
    SCOPED_TRACE(c.Mm.left());
    QPrinter printer(QPrinter::HighResolution);
    UsePdfOutput(printer);
    const QString file = FilePath("margins.pdf");
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    const TPrintResult printed = PrintPages(printer, report_, 0, 1, false, c.Mm);
    ASSERT_TRUE(printed.Ok()) << printed.Reason.toStdString();
    ASSERT_EQ(printed.Drawn, 2);
    constexpr int kDpi = 50;
    const auto px = [](double mm) { return mm / 25.4 * kDpi; };
    for (int page = 1; page <= 2; ++page) {
      const QImage image = PdfPage(file, page, kDpi);
      ASSERT_FALSE(image.isNull());
      const QRect ink = InkBounds(image);
      EXPECT_GE(ink.left(), px(c.Mm.left()) - 1);
      EXPECT_GE(ink.top(), px(c.Mm.top()) - 1);
      EXPECT_LE(ink.right(), image.width() - px(c.Mm.right()) + 1);
      EXPECT_LE(ink.bottom(), image.height() - px(c.Mm.bottom()) + 1);
      // The header starts at the top margin.
      EXPECT_LE(ink.top(), px(c.Mm.top() + 3));
      // The middle of the page, inside the chart area, is drawn on.
      const QRect middle(image.width() * 2 / 5, image.height() * 2 / 5, image.width() / 5,
                         image.height() / 5);
      EXPECT_GT(InkIn(image, middle), middle.width() * middle.height() / 50);
    }
  }
}

// A PDF that cannot be written whole is a failure, not a job done: a file whose folder is a
// regular file cannot be opened, and /dev/full takes the file but fails every write (tests run
// as root, so a folder's mode would not stop a write).
TEST_F(ReportPdfTest, AFileThatCannotBeWrittenWholeIsReported) {
  Feed(100);
  report_ = MakeReport();
  const QString regular = FilePath("regular");
  QFile plain(regular);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Case {
    QString File;
    TPrintResult::TOutcome Outcome;
    int Drawn;
    const char* Reason;
  };
  const Case cases[] = {
      {regular + "/report.pdf", TPrintResult::TOutcome::NotStarted, 0, "Not a directory"},
      {"/dev/full", TPrintResult::TOutcome::Failed, 2, "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    QPrinter printer(QPrinter::HighResolution);
    UsePdfOutput(printer);
    printer.setOutputFileName(c.File);
    const TPrintResult printed =
        PrintPages(printer, report_, 0, 1, false, QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(printed.Outcome, c.Outcome);
    EXPECT_EQ(printed.Drawn, c.Drawn);
    EXPECT_EQ(printed.Reason, QStringLiteral("Cannot write %1: %2").arg(c.File, c.Reason));
    const std::optional<QString> error = WriteReportPdf(report_, c.File, false);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith("Cannot write " + c.File + ": ")) << error->toStdString();
  }
}

}  // namespace
}  // namespace qvtest
