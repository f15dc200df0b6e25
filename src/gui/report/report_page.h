// One page of a report (a chart as two vector pictures, its header and its legend) and the
// drawing of a page onto any painter: the preview, a printer or a PDF file. UI thread only
// (capturing draws the chart).
#pragma once

#include <QMargins>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "gui/report/report_texts.h"

namespace qv {

class TChart;

struct TPreviewPage {
  QPicture ColorPicture;       // the chart in print colours
  QPicture MonochromePicture;  // the same chart in grey
  QSize PictureSize;           // the chart's size in pixels when it was captured
  QString Header;              // shown and printed; the user may edit it
  QString DefaultHeader;       // as the report made it
  std::vector<TLegend> Legend;
};

// The pages in report order.
using TReport = std::vector<TPreviewPage>;

// Captures `chart` at its on-screen size into the page's two pictures. Meanwhile the chart is
// marked as printing (its owner draws the print logo) and shows its print colours, then its
// monochrome look; afterwards it has its own colours again.
void SetChartPicture(TPreviewPage& page, TChart& chart);

// Sets both the header and the default header.
void SetHeader(TPreviewPage& page, const QString& text);

// Draws `page` into `target` of `painter`'s surface as a page of `pageRect` size in printer
// pixels at `resolution`: fitted paper (with a shadow in the preview look), margins in mm
// (dashed lines when `marginLines`), the header at the top, the legend at the bottom unless
// `monochrome`, and the chart fitted into the rest.
void DrawPage(QPainter& painter, const TPreviewPage& page, const QMarginsF& marginsMm,
              bool monochrome, bool marginLines, bool previewLook, QPointF resolution,
              const QRect& pageRect, const QRect& target);

}  // namespace qv
