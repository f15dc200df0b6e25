#include "gui/report/report_print.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

#include "client/translation.h"

namespace qv {

TPrinterMetrics MetricsOf(const QPrinter& printer) {
  TPrinterMetrics metrics;
  metrics.Resolution = QPointF(printer.logicalDpiX(), printer.logicalDpiY());
  metrics.Paper = printer.paperRect(QPrinter::DevicePixel).size().toSize();
  metrics.Printable = printer.pageRect(QPrinter::DevicePixel).toRect();
  return metrics;
}

void UsePdfOutput(QPrinter& printer) {
  printer.setOutputFormat(QPrinter::PdfFormat);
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
  const QPageLayout layout = printer.pageLayout();
  printer.setPageMargins(layout.minimumMargins(), layout.units());
}

std::optional<int> PrintPages(QPrinter& printer, const TReport& report, int first, int last,
                              bool monochrome, const QMarginsF& marginsMm,
                              const std::function<bool(int drawn)>& proceed) {
  first = std::max(first, 0);
  last = std::min(last, int(report.size()) - 1);
  printer.setDocName(Translate("Band Scanner"));
  QPainter painter;
  if (!painter.begin(&printer)) return std::nullopt;
  const TPrinterMetrics metrics = MetricsOf(printer);
  const QMarginsF unprintable = metrics.UnprintableMm();
  const QMarginsF margins(std::max(0.0, marginsMm.left() - unprintable.left()),
                          std::max(0.0, marginsMm.top() - unprintable.top()),
                          std::max(0.0, marginsMm.right() - unprintable.right()),
                          std::max(0.0, marginsMm.bottom() - unprintable.bottom()));
  const QRect area(QPoint(0, 0), metrics.Printable.size());
  int drawn = 0;
  for (int i = first; i <= last; ++i) {
    painter.setBrush(Qt::white);
    DrawPage(painter, report[size_t(i)], margins, monochrome, false, false, metrics.Resolution,
             area, area);
    ++drawn;
    if (i == last) break;
    // Qt's PDF and CUPS engines cannot abort a job: an aborted job just draws no more pages.
    if ((proceed && !proceed(drawn)) || printer.printerState() == QPrinter::Aborted) {
      printer.abort();
      break;
    }
    printer.newPage();
  }
  painter.end();
  return drawn;
}

std::optional<QString> WriteReportPdf(const TReport& report, const QString& file, bool monochrome) {
  QPrinter printer(QPrinter::HighResolution);
  UsePdfOutput(printer);
  printer.setOutputFileName(file);
  printer.setPageOrientation(QPageLayout::Landscape);
  const TMarginLimits limits = MarginLimits(MetricsOf(printer));
  if (!PrintPages(printer, report, 0, int(report.size()) - 1, monochrome, limits.Minimum)) {
    return Translate("Cannot write %1").arg(file);
  }
  return std::nullopt;
}

}  // namespace qv
