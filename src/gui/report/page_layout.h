// Where everything of a report page goes, in the pixels of the surface it is drawn on: the
// paper fitted into the target, its shadow in the preview, the margins, the header, the legend
// and the chart. The same layout serves the preview, the printer and a PDF file. Also the
// printer's page metrics and the margin limits. Pure functions; any thread.
#pragma once

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace qv {

// A printer's page in printer pixels: resolution (pixels per inch), the physical page and the
// printable area within it.
struct TPrinterMetrics {
  QPointF Resolution{600, 600};
  QSize Paper;
  QRect Printable;

  // The unprintable margins, in printer pixels and in mm.
  QMargins Unprintable() const;
  QMarginsF UnprintableMm() const;
};

// mm as pixels at `dpi`, rounded.
int MmToPixels(double mm, double dpi);

// The largest size with the aspect ratio of `aspect` inside `into`, rounded to whole pixels.
QSize FitSize(QSize aspect, QSize into);
// That size centred in `into`.
QRect FitRect(QSize aspect, const QRect& into);

// Height of the header band and of the legend band, mm.
inline constexpr double kReportBandMm = 10.0;
// Gaps of a legend entry: after its colour square and after its text, mm.
inline constexpr double kLegendSquareGapMm = 1.0;
inline constexpr double kLegendEntryGapMm = 5.0;
// Size of the header and legend texts, points.
inline constexpr int kReportTextPoints = 10;

struct TPageLayout {
  QRect Paper;       // the page fitted into the target (inside its shadow in the preview look)
  QRect Shadow;      // the preview look's shadow, else empty
  QRect Margins;     // the outline through the margins (the dashed margin lines)
  QRect Content;     // inside that outline by 1 pixel
  double Scale = 1;  // target pixels per page pixel
  QRect Header;      // the whole page scaled into the content, anchored at its top-left corner
  QRect Legend;      // the same, moved down to start one band above the content's bottom
  QRect ChartArea;   // the content without the header band and, in colour, the legend band
};

// Layout of a page of `page` size (printer pixels at `resolution`) drawn into `target`, with
// margins in mm from the page's edges.
TPageLayout LayoutPage(QSize page, QPointF resolution, const QMarginsF& marginsMm, bool monochrome,
                       bool previewLook, const QRect& target);

// The margin fields' limits: at least the unprintable margin on that side, at most a third of
// the page in that direction, in mm.
struct TMarginLimits {
  QMarginsF Minimum;
  QMarginsF Maximum;
};
TMarginLimits MarginLimits(const TPrinterMetrics& printer);

}  // namespace qv
