/*
 * Prints a report's pages through a QPrinter, either to a system printer or, for the PDF output
 * format, into a PDF file this code writes itself. PrintPages clamps the page range and picks the
 * path. Both paths open a QPainter on a paged device, pass it to DrawPages with that device's
 * metrics, then end the painter and turn each failure into a TPrintResult with a translated
 * reason. The PDF path draws through a QPdfWriter into a memory buffer, using the printer's layout
 * and resolution, and copies the bytes to the file only after drawing has ended. UsePdfOutput and
 * UseSystemPrinter switch one QPrinter between the two paths, and WriteReportPdf chains them for a
 * whole report.
 */
#include "gui/report/report_print.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "client/translation.h"

namespace qv {

// Logical DPI is taken per axis. Paper and printable rectangles are in device pixels, and the
// printable rectangle is placed on the paper, so its offset from the corner is the unprintable
// border at the top and left.
TPrinterMetrics MetricsOf(const QPrinter& printer) {
  TPrinterMetrics metrics;
  metrics.Resolution = QPointF(printer.logicalDpiX(), printer.logicalDpiY());
  metrics.Paper = printer.paperRect(QPrinter::DevicePixel).size().toSize();
  metrics.Printable = printer.pageRect(QPrinter::DevicePixel).toRect();
  return metrics;
}

void UsePdfOutput(QPrinter& printer) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The default locale picks the paper. The kPdfMarginMm margins on every side then serve as the
  // PDF printer's unprintable border, which DrawPages subtracts from the wanted margins.
  printer.setPageSize(QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                                    ? QPageSize::Letter
                                    : QPageSize::A4));
  printer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                         QPageLayout::Millimeter);
}

void UseSystemPrinter(QPrinter& printer, const QString& name) {
  // A file name left from the PDF printer would send the job into that file.
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(name);
  // The layout is read after the printer name is set, so minimumMargins belong to the new printer
  // and no margin of the earlier printer survives.
  const QPageLayout layout = printer.pageLayout();
  printer.setPageMargins(layout.minimumMargins(), layout.units());
}

namespace {

// A QPdfWriter has one resolution for both axes. Its layout, copied from the printer, gives the
// paper and the paint rectangle (the paper inset by the margins) in pixels at that resolution.
TPrinterMetrics MetricsOf(const QPdfWriter& writer) {
  const int dpi = writer.resolution();
  const QPageLayout layout = writer.pageLayout();
  TPrinterMetrics metrics;
  metrics.Resolution = QPointF(dpi, dpi);
  metrics.Paper = layout.fullRectPixels(dpi).size();
  metrics.Printable = layout.paintRectPixels(dpi);
  return metrics;
}

// Draws pages `first`..`last` with `painter`, which paints on `device` of `metrics`, one sheet
// each, until `proceed` says no. Returns the pages drawn.
int DrawPages(QPainter& painter, QPagedPaintDevice& device, const TPrinterMetrics& metrics,
              const TReport& report, int first, int last, bool monochrome,
              const QMarginsF& marginsMm, const std::function<bool(int drawn)>& proceed) {
  // The canvas starts at the printable area, so each wanted margin is reduced by the unprintable
  // margin on its side and never goes below zero. A wanted 15 mm left margin with 4.2 mm
  // unprintable becomes 10.8 mm; a wanted 3 mm becomes 0.
  const QMarginsF unprintable = metrics.UnprintableMm();
  const QMarginsF margins(std::max(0.0, marginsMm.left() - unprintable.left()),
                          std::max(0.0, marginsMm.top() - unprintable.top()),
                          std::max(0.0, marginsMm.right() - unprintable.right()),
                          std::max(0.0, marginsMm.bottom() - unprintable.bottom()));
  // Page and target are the same rectangle at the canvas origin, with the printable area's size.
  const QRect area(QPoint(0, 0), metrics.Printable.size());
  int drawn = 0;
  // When first > last the loop draws nothing and 0 is returned.
  for (int i = first; i <= last; ++i) {
    // The brush is set again before each page, so a page does not begin with whatever brush the
    // previous DrawPage left on the painter.
    painter.setBrush(Qt::white);
    // Paper gets neither margin lines nor the preview look.
    DrawPage(painter, report[size_t(i)], margins, monochrome, false, false, metrics.Resolution,
             area, area);
    ++drawn;
    // A new sheet starts only when another page follows, so the job ends without a blank sheet,
    // and `proceed` is not asked after the last page.
    if (i == last || !proceed(drawn)) break;
    device.newPage();
  }
  return drawn;
}

// The PDF printer's job, drawn into memory with the printer's page layout and resolution and
// then written to its file, where every failed write is seen.
TPrintResult PrintPdf(QPrinter& printer, const TReport& report, int first, int last,
                      bool monochrome, const QMarginsF& marginsMm,
                      const std::function<bool(int drawn)>& proceed) {
  // The file is opened and truncated before anything is drawn, so an unwritable path ends as
  // NotStarted with no pages drawn.
  const QString name = printer.outputFileName();
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return TPrintResult{TPrintResult::TOutcome::NotStarted, 0,
                        Translate("Cannot write %1: %2").arg(name, file.errorString())};
  }
  // The whole PDF is built in this buffer, and the file receives it in one write only after
  // drawing succeeded.
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  int drawn = 0;
  {
    // Writer and painter live in this block, so both are destroyed before the buffer's bytes are
    // read below.
    QPdfWriter writer(&pdf);
    // Resolution, layout, title and creator come from the printer, so the pages get the printer's
    // paper, margins and pixel scale.
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    QPainter painter;
    if (!painter.begin(&writer)) {
      return TPrintResult{TPrintResult::TOutcome::NotStarted, 0,
                          Translate("The printer could not start the print job.")};
    }
    drawn = DrawPages(painter, writer, MetricsOf(writer), report, first, last, monochrome,
                      marginsMm, proceed);
    // Ending the painter finishes the document. If that fails, the pages drawn are still counted,
    // but the result is Failed.
    if (!painter.end()) {
      return TPrintResult{TPrintResult::TOutcome::Failed, drawn,
                          Translate("The printer did not finish the print job.")};
    }
  }
  const QByteArray& bytes = pdf.data();
  // A short write or a failed flush fails the job. The error text is read now, before close runs.
  bool written = file.write(bytes) == bytes.size() && file.flush();
  QString reason = file.errorString();
  // Closing may still fail to write out buffered data, so the file's error state after close
  // decides the outcome and supplies the reason.
  if (written) {
    file.close();
    written = file.error() == QFileDevice::NoError;
    reason = file.errorString();
  }
  if (!written) {
    return TPrintResult{TPrintResult::TOutcome::Failed, drawn,
                        Translate("Cannot write %1: %2").arg(name, reason)};
  }
  return {TPrintResult::TOutcome::Done, drawn, {}};
}

}  // namespace

TPrintResult PrintPages(QPrinter& printer, const TReport& report, int first, int last,
                        bool monochrome, const QMarginsF& marginsMm,
                        const std::function<bool(int drawn)>& proceed) {
  // The range is clamped to the report. On a three-page report, first -1 and last 5 print pages
  // 0..2. An empty report gives last -1, so no page is drawn.
  first = std::max(first, 0);
  last = std::min(last, int(report.size()) - 1);
  printer.setDocName(Translate("Band Scanner"));
  // The wrapper treats an empty `proceed` as "go on", so PrintPdf can call it unconditionally.
  if (printer.outputFormat() == QPrinter::PdfFormat)
    return PrintPdf(printer, report, first, last, monochrome, marginsMm,
                    [&proceed](int drawn) { return !proceed || proceed(drawn); });
  QPainter painter;
  if (!painter.begin(&printer)) {
    return TPrintResult{TPrintResult::TOutcome::NotStarted, 0,
                        Translate("The printer could not start the print job.")};
  }
  // Qt's CUPS engine cannot abort a job: an aborted job just draws no more pages.
  const int drawn =
      DrawPages(painter, printer, MetricsOf(printer), report, first, last, monochrome, marginsMm,
                [&](int pages) {
                  // Printing goes on only while the caller agrees and the job was not aborted
                  // elsewhere. Otherwise the job is aborted, so no further page reaches the
                  // printer, and the loop stops.
                  if ((!proceed || proceed(pages)) && printer.printerState() != QPrinter::Aborted)
                    return true;
                  printer.abort();
                  return false;
                });
  // The job fails when ending the painter fails or when the printer reports its Error state.
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    return TPrintResult{TPrintResult::TOutcome::Failed, drawn,
                        Translate("The printer did not finish the print job.")};
  }
  return {TPrintResult::TOutcome::Done, drawn, {}};
}

std::optional<QString> WriteReportPdf(const TReport& report, const QString& file, bool monochrome) {
  // High resolution mode gives the PDF the printer's pixel scale rather than the screen's.
  QPrinter printer(QPrinter::HighResolution);
  UsePdfOutput(printer);
  printer.setOutputFileName(file);
  // Orientation is set before the metrics are read, so the margin limits fit the landscape page.
  printer.setPageOrientation(QPageLayout::Landscape);
  const TMarginLimits limits = MarginLimits(MetricsOf(printer));
  // Every page is printed with the smallest margins MarginLimits allows for this page. With no
  // `proceed`, nothing stops the job early.
  const TPrintResult result =
      PrintPages(printer, report, 0, int(report.size()) - 1, monochrome, limits.Minimum);
  // Returns the reason of a failed or unstarted job; otherwise returns no value.
  if (!result.Ok()) return result.Reason;
  return std::nullopt;
}

}  // namespace qv
