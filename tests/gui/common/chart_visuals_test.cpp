// The settings' chart look on a QCustomPlot.
#include "gui/common/chart_visuals.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/widgets/qcustomplot_include.h"
#include "measure/color.h"

namespace qv {
namespace {

class ChartVisualsTest : public ::testing::Test {
 protected:
  // Two graphs, a cursor line tagged 1, a band tagged 2 with a translucent brush of alpha 60, and
  // an untagged line with its own pen. Each visual entry gets a distinct colour so every part can
  // be traced to its entry; the line width entry stores the width 3 in its Color field.
  void SetUp() override {
    chart_.addGraph();
    chart_.addGraph();
    cursor_ = new QCPItemStraightLine(&chart_);
    SetToolTag(cursor_, 1);
    band_ = new QCPItemRect(&chart_);
    band_->setBrush(QColor(1, 1, 1, 60));
    SetToolTag(band_, 2);
    untagged_ = new QCPItemStraightLine(&chart_);
    untagged_->setPen(QPen(QColor(9, 9, 9)));
    visuals_ = DefaultConfig().Visuals;
    visuals_[viBackground].Color = int32_t(RgbColor(250, 240, 230));
    visuals_[viGrid].Color = int32_t(RgbColor(100, 110, 120));
    visuals_[viCursor].Color = int32_t(RgbColor(0, 200, 0));
    visuals_[viAxis].Color = int32_t(RgbColor(40, 50, 60));
    visuals_[viLineWidth].Color = 3;
  }

  QCustomPlot chart_;
  QCPItemStraightLine* cursor_ = nullptr;
  QCPItemRect* band_ = nullptr;
  QCPItemStraightLine* untagged_ = nullptr;
  std::array<TVisualItem, kVisualCount> visuals_;
};

// The chart's background as painted: a corner pixel, outside the plot area.
QColor BackgroundOf(QCustomPlot& chart) {
  // The chart is rendered at 200x150 and one pixel is sampled.
  return chart.toPixmap(200, 150).toImage().pixelColor(1, 1);
}

// The axis entry colours each axis's base pen, tick labels and label, the grid entry colours both
// grids, the cursor entry colours both tagged items, and the width reaches both graphs.
TEST_F(ChartVisualsTest, EveryPartTakesItsEntry) {
  ApplyChartVisuals(chart_, visuals_);
  EXPECT_EQ(BackgroundOf(chart_), QColor(250, 240, 230));
  for (QCPAxis* axis : {chart_.xAxis, chart_.yAxis}) {
    EXPECT_EQ(axis->basePen().color(), QColor(40, 50, 60));
    EXPECT_EQ(axis->tickLabelColor(), QColor(40, 50, 60));
    EXPECT_EQ(axis->labelColor(), QColor(40, 50, 60));
    EXPECT_EQ(axis->grid()->pen().color(), QColor(100, 110, 120));
  }
  EXPECT_EQ(cursor_->pen().color(), QColor(0, 200, 0));
  EXPECT_EQ(band_->brush().color(), QColor(0, 200, 0, 60));  // the band keeps its transparency
  EXPECT_EQ(chart_.graph(0)->pen().width(), 3);
  EXPECT_EQ(chart_.graph(1)->pen().width(), 3);
}

TEST_F(ChartVisualsTest, UntaggedItemsAreLeftAlone) {
  ApplyChartVisuals(chart_, visuals_);
  // Only tagged items change, so this line keeps its own pen.
  EXPECT_EQ(untagged_->pen().color(), QColor(9, 9, 9));
}

TEST_F(ChartVisualsTest, SystemBackgroundTakesThePalette) {
  // This is the value the swatch test marks as button face, and the background must then come from
  // the palette's Button colour.
  visuals_[viBackground].Color = int32_t(0xFF00000Fu);
  ApplyChartVisuals(chart_, visuals_);
  EXPECT_EQ(BackgroundOf(chart_), QGuiApplication::palette().color(QPalette::Button));
}

}  // namespace
}  // namespace qv
