/*
 * Captures a chart as colour and monochrome vector pictures and draws a report page from them on
 * any painter: preview paper and shadow, dashed margin lines, wrapped header, the legend in colour
 * output and the fitted chart picture. Header and legend are drawn in whole-page coordinates
 * scaled into their layout rectangles, so their sizes follow the page's resolution, not the
 * target's.
 */
#include "gui/report/report_page.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <functional>

#include "gui/charts/chart.h"
#include "gui/report/page_layout.h"
#include "paint/colors.h"

namespace qv {

namespace {

// Records the chart drawn at `size` into a QPicture in vectorized mode with caching off.
QPicture Capture(TChart& chart, QSize size) {
  QPicture picture;
  QCPPainter painter(&picture);
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  chart.toPainter(&painter, size.width(), size.height());
  painter.end();
  return picture;
}

// Runs `draw` in the coordinates of a whole page of `page` size shown scaled in `area`.
void OnScaledPage(QPainter& painter, const QRect& area, QSize page,
                  const std::function<void(QPainter&)>& draw) {
  // An empty area or page would give a zero or infinite scale, so nothing is drawn.
  if (area.isEmpty() || page.isEmpty()) return;
  painter.save();
  painter.translate(area.topLeft());
  painter.scale(double(area.width()) / page.width(), double(area.height()) / page.height());
  draw(painter);
  painter.restore();
}

QFont TextFont(QFont font, QPointF resolution) {
  // Points to pixels at the page's vertical resolution: 10 points at 600 dpi give round(10 * 600 /
  // 72) = 83 pixels.
  font.setPixelSize(int(std::lround(kReportTextPoints * resolution.y() / 72.0)));
  return font;
}

void DrawLegend(QPainter& painter, const std::vector<TLegend>& legend, QPointF resolution) {
  const QFont font = TextFont(QFont(QStringLiteral("Arial")), resolution);
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());
  const double height = metrics.height();
  double x = 0;
  // Entries run left to right on one line from x = 0: a square as tall as the text line, a 1 mm
  // gap, the text on white, then a 5 mm gap.
  for (const TLegend& entry : legend) {
    painter.fillRect(QRectF(x, 0, height, height), ToQColor(entry.Color));
    x += height + MmToPixels(kLegendSquareGapMm, resolution.x());
    const QRectF text(x, 0, metrics.horizontalAdvance(entry.Text), height);
    painter.fillRect(text, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, entry.Text);
    x += text.width() + MmToPixels(kLegendEntryGapMm, resolution.x());
  }
}

// A QPicture replays scaled by the target's resolution over the picture's own; that scale is
// taken back, so the picture fills `rect` exactly.
void DrawPicture(QPainter& painter, const QPicture& picture, QSize size, const QRect& rect) {
  if (size.isEmpty() || rect.isEmpty()) return;
  const QPaintDevice* device = painter.device();
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.translate(rect.topLeft());
  painter.scale(
      double(rect.width()) / size.width() * picture.logicalDpiX() / device->logicalDpiX(),
      double(rect.height()) / size.height() * picture.logicalDpiY() / device->logicalDpiY());
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

}  // namespace

void SetChartPicture(TPreviewPage& page, TChart& chart) {
  const QSize size = chart.size();
  // Both captures are taken with printing and print colours on, monochrome only for the second;
  // all three flags are set off afterwards.
  chart.SetPrinting(true);
  chart.SetPrintColors(true);
  page.PictureSize = size;
  page.ColorPicture = Capture(chart, size);
  chart.SetMonochrome(true);
  page.MonochromePicture = Capture(chart, size);
  chart.SetMonochrome(false);
  chart.SetPrintColors(false);
  chart.SetPrinting(false);
}

void SetHeader(TPreviewPage& page, const QString& text) {
  // Header is the editable text; DefaultHeader keeps the composed text for the preview's Default
  // button.
  page.Header = text;
  page.DefaultHeader = text;
}

void DrawPage(QPainter& painter, const TPreviewPage& page, const QMarginsF& marginsMm,
              bool monochrome, bool marginLines, bool previewLook, QPointF resolution,
              const QRect& pageRect, const QRect& target) {
  const QSize pageSize = pageRect.size();
  const TPageLayout layout =
      LayoutPage(pageSize, resolution, marginsMm, monochrome, previewLook, target);
  painter.save();
  // Black paper with a white inside leaves a one-pixel black border above the shadow.
  if (previewLook) {
    painter.fillRect(layout.Shadow, Qt::black);
    painter.fillRect(layout.Paper, Qt::black);
    painter.fillRect(layout.Paper.adjusted(1, 1, -1, -1), Qt::white);
  }
  if (marginLines) {
    painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one on the right and bottom because a stroked rectangle covers one pixel more than
    // the rect's size.
    painter.drawRect(layout.Margins.adjusted(0, 0, -1, -1));
  }
  OnScaledPage(painter, layout.Header, pageSize, [&](QPainter& p) {
    p.setFont(TextFont(QGuiApplication::font(), resolution));
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), pageSize), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               page.Header);
  });
  // The legend appears only in colour output, as the layout gives the legend band to the chart
  // only in monochrome.
  if (!monochrome && !page.Legend.empty()) {
    OnScaledPage(painter, layout.Legend, pageSize,
                 [&](QPainter& p) { DrawLegend(p, page.Legend, resolution); });
  }
  // The picture keeps its captured aspect ratio, centred in the chart area.
  DrawPicture(painter, monochrome ? page.MonochromePicture : page.ColorPicture, page.PictureSize,
              FitRect(page.PictureSize, layout.ChartArea));
  painter.restore();
}

}  // namespace qv
