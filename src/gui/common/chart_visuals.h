// The settings' chart look (background, grid, axes, cursors and colour bands, line width) applied
// to a QCustomPlot. Items of the chart that stand for cursor tools or colour bands carry a tool tag
// (SetToolTag); tag 0 marks an item whose colour the settings leave alone. UI thread only.
#pragma once

#include <array>

#include "settings/config_data.h"

class QCustomPlot;
class QCPAbstractItem;

namespace qv {

void SetToolTag(QCPAbstractItem* item, int tag);
int ToolTag(const QCPAbstractItem* item);

// Background from "BACKGROUND"; the bottom and left axes' lines, ticks, labels and label colours
// from "AXIS"; their grid pens from "GRID"; every tagged item from "CURSOR" (a rectangle, being a
// colour band, as its fill, any other item as its pen); the pen width of every graph from
// "LINE WIDTH". Does not replot.
void ApplyChartVisuals(QCustomPlot& chart, const std::array<TVisualItem, kVisualCount>& visuals);

}  // namespace qv
