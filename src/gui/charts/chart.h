// A chart of the device window: QCustomPlot with overlays drawn after the plot (on screen and
// into any painter the chart is rendered to, such as a report page), a monochrome switch for
// printing, and the chart colours of the settings. UI thread only.
#pragma once

#include <QColor>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "gui/widgets/qcustomplot_include.h"
#include "settings/config_data.h"

namespace qv {

class TChart : public QCustomPlot {
  Q_OBJECT

 public:
  using TOverlay = std::function<void(QPainter& painter)>;

  explicit TChart(QWidget* parent = nullptr);

  // Overlays are drawn in the order added, on top of everything else.
  void AddOverlay(TOverlay overlay);

  // Everything in grey of the same luminance, for a monochrome page: the pens and brushes of the
  // series are converted on switching on and given back on switching off; overlays and
  // per-point colours ask Shown().
  void SetMonochrome(bool monochrome);
  bool Monochrome() const { return monochrome_; }
  // The colours a report prints with: white background, black axes, axis texts and first tool,
  // silver grids. Switching off gives the chart back the colours it had.
  void SetPrintColors(bool print);
  bool PrintColors() const { return printSaved_.has_value(); }
  // Set while the chart is captured for a report: the logo is drawn in its print variant.
  void SetPrinting(bool printing) { printing_ = printing; }
  bool Printing() const { return printing_; }

  // Background (entry 17), axes with their labels (20), grid (18), cursors (19) and the pen
  // width of every series (21) from the settings.
  void ApplyVisuals(const std::array<TVisualItem, kVisualCount>& visuals);
  QColor CursorColor() const { return cursorColor_; }
  // The pen of the chart's first tool (the deviation cursor, the band marker): black in print
  // colours, else the cursor colour.
  QColor FirstToolColor() const;
  QColor AxisColor() const { return axisColor_; }
  QColor GridColor() const { return gridColor_; }
  int LineWidth() const { return lineWidth_; }

  // The colour a series point or cursor is drawn in: grey of the same luminance when monochrome.
  QColor Shown(const QColor& color) const;

  // The plot area (inside the axes), in widget pixels.
  QRect PlotArea() const;

 Q_SIGNALS:
  // Emitted at every drawing of the chart, before the overlays, with the painter the chart is
  // drawn with (on screen or into a report): the owner draws its logo (request 3).
  void Drawing(QPainter* painter);

 private:
  struct TAxisLook {
    QPen Base, Tick, SubTick, Grid;
    QColor TickLabel, Label;
  };
  struct TPlottableLook {
    QPointer<QCPAbstractPlottable> Plottable;
    QPen Pen;
    QBrush Brush;
  };

  std::vector<TOverlay> overlays_;
  bool monochrome_ = false;
  bool printing_ = false;
  std::vector<TPlottableLook> colorLooks_;              // while monochrome
  std::optional<std::array<TAxisLook, 2>> printSaved_;  // x and y axis, while in print colours
  QColor background_ = Qt::white;
  QColor cursorColor_ = Qt::green;
  QColor axisColor_ = Qt::black;
  QColor gridColor_ = Qt::gray;
  int lineWidth_ = 1;
};

}  // namespace qv
