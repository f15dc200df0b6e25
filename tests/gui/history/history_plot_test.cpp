// The history chart's drawing parts: the band and the mean break where rows are missing, and the
// event marks follow the chart's monochrome switch.
#include "gui/history/history_plot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/charts/chart.h"
#include "gui/history/history_marks.h"

namespace qvtest {
namespace {

// In the rows, the millisecond time comes first, then the minimum, mean and maximum. The plot's
// keys are in seconds, so the row at 20 000 ms is keyed 20.0.
TEST(HistoryPlotTest, ALongerStepThanTheGapBreaksTheBandAndTheMean) {
  qv::TChart chart;
  qv::THistoryPlot plot(chart.xAxis, chart.yAxis, Qt::blue, QStringLiteral("RF"));
  // Rows every 10 s, then 60 s missing.
  plot.SetPoints(
      {{0, 1, 2, 3, 10}, {10'000, 1, 2, 3, 10}, {20'000, 1, 2, 3, 10}, {90'000, 4, 5, 6, 10}},
      qv::HistoryGapMs(90'000, 9, qv::THistoryResolution::hr10s));
  // Four rows become five points on each graph. The 70 s step from 20 s to 90 s is longer than the
  // gap, so a NaN point keyed between them is put in at index 3, and the line stops there.
  for (QCPGraph* graph : {plot.Min(), plot.Mean(), plot.Max()}) {
    const QCPGraphDataContainer& data = *graph->data();
    ASSERT_EQ(data.size(), 5);
    EXPECT_DOUBLE_EQ(data.at(2)->key, 20.0);
    EXPECT_TRUE(std::isnan(data.at(3)->value));
    EXPECT_GT(data.at(3)->key, 20.0);
    EXPECT_LT(data.at(3)->key, 90.0);
    EXPECT_DOUBLE_EQ(data.at(4)->key, 90.0);
  }
  // The row after the break keeps its own values: its mean, 5, is the middle field of the row at
  // 90 000 ms.
  EXPECT_DOUBLE_EQ(plot.Mean()->data()->at(4)->value, 5.0);
  // The band is Max filled down to Min, so the NaN point breaks the shaded band as well as the
  // lines.
  EXPECT_EQ(plot.Max()->channelFillGraph(), plot.Min());
}

TEST(HistoryPlotTest, EventMarksTurnGreyWithTheChart) {
  qv::TChart chart;
  auto* marks = new qv::THistoryMarks(chart.xAxis, chart.yAxis);
  // The marks take their colours through the chart's Shown, so the chart's monochrome switch
  // reaches them.
  marks->SetColorFilter([&chart](const QColor& color) { return chart.Shown(color); });
  const qv::THistoryEvent raised{1000, 1, "Hill", 98'100, "carrier", "raised", 20, 30};
  const qv::THistoryEvent cleared{2000, 1, "Hill", 98'100, "carrier", "cleared", 40, 35};
  marks->SetEvents({raised, cleared});
  const QColor colour = marks->MarkPen(raised).color();
  // Red differing from green shows the raised mark is coloured, not grey. The cleared mark has
  // another colour and a dashed pen.
  EXPECT_NE(colour.red(), colour.green());
  EXPECT_NE(marks->MarkPen(raised).color(), marks->MarkPen(cleared).color());
  EXPECT_EQ(marks->MarkPen(cleared).style(), Qt::DashLine);
  // No events are set again. The pens asked for after the switch already come back grey, with
  // equal red, green and blue.
  chart.SetMonochrome(true);
  const QColor grey = marks->MarkPen(raised).color();
  EXPECT_EQ(grey.red(), grey.green());
  EXPECT_EQ(grey.green(), grey.blue());
}

}  // namespace
}  // namespace qvtest
