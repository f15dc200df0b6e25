// Chart overlays of the device window for QCustomPlot: the buffering banner and
// the label primitives of the MPX deviation chart and the band analyzer, drawn with a QPainter
// after the chart itself. The plot area is the chart's axis rectangle; values become pixels
// through its bottom (xAxis) and left (yAxis) axes. `monochrome` draws the frames black and the
// label fill white, for black-and-white printing.
// TChartOverlay runs a drawing function on the chart's topmost layer at every replot and export
// (savePdf, toPainter), so overlays reach the screen, the preview and the printer alike.
// UI thread only; the functions do not keep the chart or the painter.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>
#include <functional>

#include "gui/widgets/qcustomplot_include.h"

namespace qv {

// A cursor line of a chart: its position (an X value on the bottom axis for a vertical cursor,
// a Y value on the left axis for a horizontal one) and its pen colour.
struct TChartCursor {
  double Value = 0;
  QColor Color = Qt::black;
};

inline const QColor kOverlayLightYellow{255, 255, 221};

// The plot area of `chart` in widget pixels.
QRect PlotArea(const QCustomPlot& chart);

// The banner's outer rectangle for a text of `text` size: centred in `plot`, grown by 11.
QRect BannerRect(const QRect& plot, QSize text);
// Blinking banner ("Buffering..."): 24 pt bold text, centred in the plot area, red on white
// with a red frame when `blinkPhase`, white on red otherwise.
void DrawBanner(QPainter& painter, const QCustomPlot& chart, const QString& text, bool blinkPhase);

// Where a marker label goes: the pixel P of (cursor X, y), the end Q of the 30-pixel leader, the
// 4 x 4 square on P and the text rectangle (Q its bottom-right corner when `toLeft`, else its
// bottom-left corner).
struct TMarkerLabelGeometry {
  QPoint P;
  QPoint Q;
  QRect Square;
  QRect Text;
};
TMarkerLabelGeometry MarkerLabelGeometry(const QCustomPlot& chart, const TChartCursor& cursor,
                                         QSize text, bool toLeft, double y);
// A marker: square on (cursor X, y), leader line up and to the left or right, and the text in a
// light yellow box framed in the cursor's colour. Nothing without chart or cursor.
void DrawMarkerLabel(QPainter& painter, const QCustomPlot* chart, const TChartCursor* cursor,
                     const QString& text, bool toLeft, double y, bool monochrome = false);

// The text rectangle of a cursor label: a horizontal cursor (vertical false) at the plot area's
// left edge centred on its row; a vertical cursor centred on its column at the top edge
// (`atTop`) or the bottom edge.
QRect CursorLabelRect(const QCustomPlot& chart, const TChartCursor& cursor, QSize text, bool atTop,
                      bool vertical);
// The cursor's value written in a light yellow box framed in the cursor's colour.
void DrawCursorLabel(QPainter& painter, const QCustomPlot* chart, const QString& text,
                     const TChartCursor* cursor, bool atTop, bool vertical,
                     bool monochrome = false);

// Text size as the primitives measure it: advance width and font height of the painter's font.
QSize OverlayTextSize(const QPainter& painter, const QString& text);

// An after-draw hook: a layerable on its own topmost layer ("qv_overlay") of `chart`, owned by
// the chart, that calls `draw` with the chart's painter each time the chart is drawn.
class TChartOverlay : public QCPLayerable {
  Q_OBJECT

 public:
  using TDraw = std::function<void(QPainter& painter, const QCustomPlot& chart)>;
  TChartOverlay(QCustomPlot* chart, TDraw draw);

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
  void draw(QCPPainter* painter) override;

 private:
  TDraw draw_;
};

}  // namespace qv
