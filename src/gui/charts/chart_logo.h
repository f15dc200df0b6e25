// The program's logo in the device window's charts: the owner's answer to the chart-painted
// request. On screen a raster logo at its own size; while a chart is captured for a report the
// vector logo, so that it prints sharply at any resolution. The artwork is drawn by the program.
// UI thread only.
#pragma once

#include <QPainter>
#include <QRect>
#include <QSize>

namespace qv {

class TChart;

// Size of the raster logo, pixels.
inline constexpr QSize kRasterLogoSize{100, 36};
// The vector logo is stretched to this width, pixels; its height keeps the artwork's aspect.
inline constexpr int kVectorLogoWidth = 70;

// Where the logo goes in a chart drawn into `bounds`: the raster logo's top-right corner 10
// pixels left of and below the bounds' top-right corner, the vector logo's (`printing`) 5.
QRect ChartLogoRect(const QRect& bounds, bool printing);

// Draws the logo into `chart`, whose drawing `painter` is doing (the chart's Drawing signal); in
// grey while the chart is monochrome.
void DrawChartLogo(QPainter& painter, const TChart& chart);

}  // namespace qv
