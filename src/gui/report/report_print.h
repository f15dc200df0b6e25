// Printing a report through Qt's printers (the system's printers through CUPS, or a PDF file):
// a printer's page metrics, the PDF printer, and the print job that draws the pages with
// DrawPage. UI thread only; printing runs to its end inside the call.
#pragma once

#include <QMargins>
#include <QPrinter>
#include <QString>
#include <functional>
#include <optional>

#include "gui/report/page_layout.h"
#include "gui/report/report_page.h"

namespace qv {

// The PDF printer's unprintable margins, mm: a file has no unprintable border, but a report
// that touches the paper's edge is not one to hand on.
inline constexpr double kPdfMarginMm = 10;

// `printer`'s resolution, physical page and printable area, in printer pixels.
TPrinterMetrics MetricsOf(const QPrinter& printer);

// Turns `printer` into the PDF printer (its file is set when printing), on the paper of the
// default locale: Letter where US measures are used, else A4.
void UsePdfOutput(QPrinter& printer);
// Turns `printer` into the system's printer `name`, its margins the least it allows (what it
// cannot print on), whatever the printer used before had.
void UseSystemPrinter(QPrinter& printer, const QString& name);

// How a print job ended. A job can fail when it ends, after every page was drawn: a PDF file
// whose disk is full, a printer that went away.
struct TPrintResult {
  enum class TOutcome {
    Done,        // every page drawn (or as many as `proceed` allowed) and the job ended well
    NotStarted,  // the printer or the file could not be opened; nothing was drawn
    Failed,      // the pages were drawn but the job did not end well; the output is not whole
  };
  TOutcome Outcome = TOutcome::Done;
  int Drawn = 0;   // pages drawn
  QString Reason;  // why it did not start or failed, for the user; empty when done

  bool Ok() const { return Outcome == TOutcome::Done; }
};

// Prints pages `first`..`last` (zero-based) of `report` as one job titled "Band Scanner", one
// sheet each. `marginsMm` count from the paper's edges; the printer's canvas starts at the
// printable area, so each is reduced by the unprintable margin on its side. `proceed` is asked
// after every page but the last, with the number of pages drawn; false aborts the job, which is
// still ended. The PDF printer writes its file itself, so that a failed write is seen (Qt's own
// PDF output drops write errors).
TPrintResult PrintPages(QPrinter& printer, const TReport& report, int first, int last,
                        bool monochrome, const QMarginsF& marginsMm,
                        const std::function<bool(int drawn)>& proceed = {});

// Writes all of `report` to the PDF `file`: landscape, the margins at their minimum. The reason
// when the file cannot be written whole ("Cannot write FILE: REASON").
std::optional<QString> WriteReportPdf(const TReport& report, const QString& file, bool monochrome);

}  // namespace qv
