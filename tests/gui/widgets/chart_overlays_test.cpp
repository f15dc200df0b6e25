/*
 * Checks the chart overlay helpers against a real QCustomPlot that the fixture lays out at 400 x
 * 300 with both axes from 0 to 100. Each test either recomputes an overlay's geometry (PlotArea,
 * BannerRect, MarkerLabelGeometry, CursorLabelRect) or paints through Paint() and reads pixels at
 * the computed positions. Text sizes come from OverlayTextSize on the same painter that drew, so
 * the recomputed rectangles match what was painted. The last test installs a TChartOverlay and
 * checks that its callback runs on replot and on export.
 */
#include "gui/widgets/chart_overlays.h"

#include <gtest/gtest.h>

#include "tests/gui/widgets/widget_test_support.h"

namespace qv {
namespace {

using qvtest::Hex;

// A laid-out 400 x 300 chart with both axes from 0 to 100.
class ChartOverlayTest : public ::testing::Test {
 protected:
  ChartOverlayTest() {
    // Size and ranges are set before replot so the layout and coordToPixel use the final axis
    // rectangle.
    chart_.resize(400, 300);
    chart_.setViewport(chart_.rect());  // a hidden widget gets no resize event
    chart_.xAxis->setRange(0, 100);
    chart_.yAxis->setRange(0, 100);
    // Replot lays out the axis rect; without it PlotArea and the pixel conversions would still
    // reflect the default layout.
    chart_.replot();
  }
  // The chart as painted, with `draw` painted over it.
  QImage Paint(const std::function<void(QPainter&)>& draw) {
    // Converting to ARGB32 gives every test the same pixel format, so Hex and CountColor compare
    // like with like.
    QImage image = chart_.toPixmap(400, 300).toImage().convertToFormat(QImage::Format_ARGB32);
    QPainter p(&image);
    draw(p);
    // The painter must be ended before the image is returned, or the copy would be taken while the
    // painter is still active on it.
    p.end();
    return image;
  }

  QCustomPlot chart_;
};

TEST_F(ChartOverlayTest, PlotAreaIsTheAxisRect) {
  // The plot area is the axis rectangle and must lie wholly inside the widget.
  EXPECT_EQ(PlotArea(chart_), chart_.axisRect()->rect());
  EXPECT_TRUE(chart_.rect().contains(PlotArea(chart_)));
}

TEST_F(ChartOverlayTest, BannerAlternatesRedOnWhiteAndWhiteOnRed) {
  const QString text = QStringLiteral("Buffering...");
  QSize textSize;
  const QImage on = Paint([&](QPainter& p) {
    DrawBanner(p, chart_, text, true);
    // The text is measured in a 24-point bold font on the same painter, so BannerRect below can
    // rebuild the rectangle the banner used.
    QFont f = p.font();
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    textSize = OverlayTextSize(p, text);
  });
  const QRect r = BannerRect(PlotArea(chart_), textSize);
  // Halving both x centres absorbs some one-pixel rounding, e.g. 200 and 201 both give 100.
  EXPECT_EQ(r.center().x() / 2, PlotArea(chart_).center().x() / 2);
  EXPECT_EQ(Hex(on, r.topLeft()), QStringLiteral("#ff0000"));                    // frame: A
  EXPECT_EQ(Hex(on, r.topLeft() + QPoint(3, 3)), QStringLiteral("#ffffff"));     // inside: B
  // The 11-pixel inset leaves the frame out, so any red counted there comes from the text.
  EXPECT_GT(qvtest::CountColor(on, r.adjusted(11, 11, -11, -11), Qt::red), 20);  // text: A
  // With the second flag false the two colours swap: a white frame around a red fill.
  const QImage off = Paint([&](QPainter& p) { DrawBanner(p, chart_, text, false); });
  EXPECT_EQ(Hex(off, r.topLeft()), QStringLiteral("#ffffff"));
  EXPECT_EQ(Hex(off, r.topLeft() + QPoint(3, 3)), QStringLiteral("#ff0000"));
}

TEST_F(ChartOverlayTest, MarkerLabelNearTheRightEdgeDrawnToTheLeftStaysInsideTheChart) {
  // At x = 99 on a 0 to 100 axis, the marker sits right at the plot's right edge.
  const TChartCursor cursor{99.0, QColor(0, 0, 200)};
  const QString text = QStringLiteral("98.10 MHz 62.5 dBuV");
  QSize textSize;
  const QImage image = Paint([&](QPainter& p) {
    DrawMarkerLabel(p, &chart_, &cursor, text, true, 50);
    textSize = OverlayTextSize(p, text);
  });
  // The same arguments as the draw call (left side, y value 50) give the geometry that was
  // painted.
  const TMarkerLabelGeometry g = MarkerLabelGeometry(chart_, cursor, textSize, true, 50);
  EXPECT_EQ(g.P,
            QPoint(qRound(chart_.xAxis->coordToPixel(99)), qRound(chart_.yAxis->coordToPixel(50))));
  // The label's corner point Q lies 30 pixels left of and 30 pixels above the marker point P.
  EXPECT_EQ(g.Q, g.P + QPoint(-30, -30));
  // QRect::bottomRight is one pixel inside the rectangle, so adding (1, 1) shows the text box ends
  // exactly at Q.
  EXPECT_EQ(g.Text.bottomRight() + QPoint(1, 1), g.Q);
  // The 4-pixel margin is the frame around the text, which must also fit inside the chart.
  EXPECT_TRUE(chart_.rect().contains(g.Text.adjusted(-4, -4, 4, 4)));
  EXPECT_EQ(Hex(image, g.P), QStringLiteral("#0000c8"));                              // the square
  EXPECT_EQ(Hex(image, g.Text.topLeft() - QPoint(4, 4)), QStringLiteral("#0000c8"));  // frame
  EXPECT_EQ(Hex(image, g.Text.topLeft() - QPoint(3, 3)), QStringLiteral("#ffffdd"));  // fill
  // Drawn to the right instead, the same marker's label would leave the chart.
  const TMarkerLabelGeometry right = MarkerLabelGeometry(chart_, cursor, textSize, false, 50);
  // Drawn to the right, the text box starts at Q's x and ends one row above Q.
  EXPECT_EQ(right.Text.bottomLeft() + QPoint(0, 1), right.Q);
  EXPECT_FALSE(chart_.rect().contains(right.Text));
}

TEST_F(ChartOverlayTest, MonochromeMarkerIsBlackOnWhite) {
  const TChartCursor cursor{50.0, QColor(Qt::red)};
  QSize textSize;
  const QImage image = Paint([&](QPainter& p) {
    // The trailing true asks for the monochrome style, which ignores the cursor's red.
    DrawMarkerLabel(p, &chart_, &cursor, QStringLiteral("M1"), false, 50, true);
    textSize = OverlayTextSize(p, QStringLiteral("M1"));
  });
  const TMarkerLabelGeometry g = MarkerLabelGeometry(chart_, cursor, textSize, false, 50);
  EXPECT_EQ(Hex(image, g.P), QStringLiteral("#000000"));
  EXPECT_EQ(Hex(image, g.Text.topLeft() - QPoint(3, 3)), QStringLiteral("#ffffff"));
}

TEST_F(ChartOverlayTest, CursorLabelsSitAtThePlotAreaEdges) {
  const QRect plot = PlotArea(chart_);
  // A fixed 40 x 12 size keeps the geometry checks independent of fonts.
  const QSize text(40, 12);
  const TChartCursor vertical{25.0, Qt::magenta};
  // The first flag picks the top (or left) edge; the second says the cursor is vertical.
  QRect top = CursorLabelRect(chart_, vertical, text, true, true);
  EXPECT_EQ(top.top(), plot.top());
  // For a 40-pixel width QRect::center rounds down to left + 19, so adding 1 shows the label spans
  // 20 pixels on each side of the cursor.
  EXPECT_EQ(top.center().x() + 1, qRound(chart_.xAxis->coordToPixel(25)));
  QRect bottom = CursorLabelRect(chart_, vertical, text, false, true);
  EXPECT_EQ(bottom.bottom(), plot.bottom());
  const TChartCursor horizontal{75.0, Qt::magenta};
  QRect left = CursorLabelRect(chart_, horizontal, text, true, false);
  EXPECT_EQ(left.left(), plot.left());
  // Half the 12-pixel height: the label is centred vertically on the horizontal cursor's line.
  EXPECT_EQ(left.top() + 6, qRound(chart_.yAxis->coordToPixel(75)));

  const QImage image = Paint([&](QPainter& p) {
    DrawCursorLabel(p, &chart_, QStringLiteral("25.0"), &vertical, true, true);
    // The rectangle is recomputed from the real text size, so the frame and fill checks below hit
    // the painted label.
    top = CursorLabelRect(chart_, vertical, OverlayTextSize(p, QStringLiteral("25.0")), true, true);
  });
  EXPECT_EQ(Hex(image, top.topLeft() - QPoint(4, 4)), QStringLiteral("#ff00ff"));
  EXPECT_EQ(Hex(image, top.topLeft() - QPoint(3, 3)), QStringLiteral("#ffffdd"));

  // A cursor at either end of the axis keeps its label, frame included, inside the chart.
  for (const double value : {chart_.xAxis->range().lower, chart_.xAxis->range().upper}) {
    // The cursor values are the axis ends, 0 and 100, the places where a centred label is most
    // likely to cross the chart edge.
    const QRect r = CursorLabelRect(chart_, TChartCursor{value, Qt::magenta}, text, true, true);
    EXPECT_GE(r.left() - 4, 0) << value;
    EXPECT_LE(r.right() + 4, chart_.width() - 1) << value;
  }
}

TEST_F(ChartOverlayTest, NothingIsDrawnWithoutChartOrCursor) {
  const QImage before = Paint([](QPainter&) {});
  const TChartCursor cursor{50.0, Qt::red};
  const QImage after = Paint([&](QPainter& p) {
    DrawMarkerLabel(p, nullptr, &cursor, QStringLiteral("x"), true, 5);
    DrawMarkerLabel(p, &chart_, nullptr, QStringLiteral("x"), true, 5);
    DrawCursorLabel(p, &chart_, QStringLiteral("x"), nullptr, true, true);
  });
  // Whole images are compared, so any pixel touched by a call with a null chart or cursor would
  // fail the test.
  EXPECT_EQ(before, after);
}

TEST_F(ChartOverlayTest, OverlayDrawsAtEveryReplotAndExport) {
  int draws = 0;
  // The callback counts how often it runs and paints the banner so the export can be checked for
  // red.
  new TChartOverlay(&chart_, [&](QPainter& p, const QCustomPlot& c) {
    ++draws;
    DrawBanner(p, c, QStringLiteral("Buffering..."), true);
  });
  ASSERT_NE(chart_.layer(QStringLiteral("qv_overlay")), nullptr);
  // The overlay layer has to be the last layer, so it is painted over everything else.
  EXPECT_EQ(chart_.layer(QStringLiteral("qv_overlay"))->index(), chart_.layerCount() - 1);
  chart_.replot();
  EXPECT_GE(draws, 1);
  // Exporting through toPixmap must also run the overlay, not only an on-screen replot.
  const QImage exported = chart_.toPixmap(400, 300).toImage();
  const QPoint centre = PlotArea(chart_).center();
  EXPECT_GT(qvtest::CountColor(exported, QRect(centre - QPoint(60, 20), QSize(120, 40)), Qt::red),
            50);
}

}  // namespace
}  // namespace qv
