/*
 * Converts between printer pixels and millimetres and fits a page's aspect ratio into a target
 * rectangle to give the areas of a report page. LayoutPage fits the paper with FitRect, then
 * multiplies the millimetre margins, turned into printer pixels, by the page-to-target scale. It
 * then cuts header, legend and chart bands from the content. MarginLimits gives a printer's lowest
 * and highest margins.
 */
#include "gui/report/page_layout.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kShadow = 5;  // pixels

// A zero or negative dpi yields 0 mm instead of dividing by zero.
double PixelsToMm(int pixels, double dpi) { return dpi > 0 ? pixels / dpi * kMmPerInch : 0; }

}  // namespace

// Right and bottom are what the paper leaves beyond the printable rectangle; paper 1000 wide with
// printable left 20 and width 950 gives right 30.
QMargins TPrinterMetrics::Unprintable() const {
  const int left = Printable.left();
  const int top = Printable.top();
  return QMargins(left, top, Paper.width() - Printable.width() - left,
                  Paper.height() - Printable.height() - top);
}

QMarginsF TPrinterMetrics::UnprintableMm() const {
  const QMargins m = Unprintable();
  return QMarginsF(PixelsToMm(m.left(), Resolution.x()), PixelsToMm(m.top(), Resolution.y()),
                   PixelsToMm(m.right(), Resolution.x()), PixelsToMm(m.bottom(), Resolution.y()));
}

int MmToPixels(double mm, double dpi) { return int(std::lround(mm / kMmPerInch * dpi)); }

QSize FitSize(QSize aspect, QSize into) {
  // Empty sizes give 0 by 0, which also keeps a zero aspect dimension out of the divisions.
  if (aspect.isEmpty() || into.isEmpty()) return QSize(0, 0);
  int width = into.width();
  // Width is fitted first, height only when too tall; aspect 2 by 1 into 100 by 80 gives height
  // 50, so 100 by 50.
  int height = int(std::lround(double(width) * aspect.height() / aspect.width()));
  if (height > into.height()) {
    height = into.height();
    width = int(std::lround(double(height) * aspect.width() / aspect.height()));
  }
  return QSize(width, height);
}

QRect FitRect(QSize aspect, const QRect& into) {
  const QSize size = FitSize(aspect, into.size());
  return QRect(QPoint(into.left() + (into.width() - size.width()) / 2,
                      into.top() + (into.height() - size.height()) / 2),
               size);
}

TPageLayout LayoutPage(QSize page, QPointF resolution, const QMarginsF& marginsMm, bool monochrome,
                       bool previewLook, const QRect& target) {
  TPageLayout layout;
  QRect paper = FitRect(page, target);
  if (previewLook) {
    // The paper shrinks by the shadow offset so paper and shadow together stay inside the target;
    // negative sizes clamp to zero.
    paper.setSize((paper.size() - QSize(kShadow, kShadow)).expandedTo(QSize(0, 0)));
    layout.Shadow = paper.translated(kShadow, kShadow);
  }
  layout.Paper = paper;
  // The scale maps printer pixels to target pixels, so margins computed at printer resolution
  // shrink to the drawn size.
  layout.Scale = page.width() > 0 ? double(paper.width()) / page.width() : 0;
  const auto scaled = [&layout](double mm, double dpi) {
    return int(std::lround(MmToPixels(mm, dpi) * layout.Scale));
  };
  const int left = scaled(marginsMm.left(), resolution.x());
  const int top = scaled(marginsMm.top(), resolution.y());
  const int right = scaled(marginsMm.right(), resolution.x());
  const int bottom = scaled(marginsMm.bottom(), resolution.y());
  layout.Margins =
      QRect(paper.left() + left, paper.top() + top, std::max(0, paper.width() - left - right),
            std::max(0, paper.height() - top - bottom));
  // Content sits one pixel inside the margin rectangle on each side.
  layout.Content = layout.Margins.adjusted(1, 1, -1, -1);
  const QSize fitted = FitSize(page, layout.Content.size());
  const int band = scaled(kReportBandMm, resolution.y());
  layout.Header = QRect(layout.Content.topLeft(), fitted);
  layout.Legend = QRect(
      QPoint(layout.Content.left(), layout.Content.top() + layout.Content.height() - band), fitted);
  // The chart loses the top band to the header and, unless monochrome, the bottom band to the
  // legend.
  layout.ChartArea = layout.Content.adjusted(0, band, 0, monochrome ? 0 : -band);
  return layout;
}

TMarginLimits MarginLimits(const TPrinterMetrics& printer) {
  // The highest margin is a third of the paper on each axis; the lowest is the unprintable border.
  const double width = PixelsToMm(printer.Paper.width(), printer.Resolution.x()) / 3;
  const double height = PixelsToMm(printer.Paper.height(), printer.Resolution.y()) / 3;
  return {printer.UnprintableMm(), QMarginsF(width, height, width, height)};
}

}  // namespace qv
