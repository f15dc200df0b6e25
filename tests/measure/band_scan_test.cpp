#include "measure/band_scan.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

#include "link/messages.h"
#include "tests/measure/band_view_recorder.h"

namespace qv {
namespace {

QByteArray Block(uint32_t firstKHz, std::vector<uint16_t> levels) {
  return msg::EncodeBandScanPoints({firstKHz, std::move(levels)});
}

QByteArray Tune(uint16_t frequency10kHz) { return msg::EncodeTune(frequency10kHz); }

class BandScanTest : public ::testing::Test {
 protected:
  BandScanTest() : scan(analyzer, Hooks()) { analyzer.SetView(&view); }

  TBandScanHooks Hooks() {
    TBandScanHooks h;
    h.Send = [this](const QByteArray& p) { sent.push_back(p); };
    h.DisplayedFrequency = [this] { return displayed; };
    h.EnableControls = [this](bool on) { enables.push_back(on); };
    h.ScanEnded = [this] { ++ended; };
    return h;
  }

  TBandAnalyzer analyzer;
  qvtest::TBandViewRecorder view;
  std::vector<QByteArray> sent;
  std::vector<bool> enables;
  int32_t displayed = 104500;
  int ended = 0;
  TBandScan scan;
};

TEST_F(BandScanTest, StartSwapsAReversedRangeAndSendsTheStartMessage) {
  analyzer.AddPoint(90000, 1);
  const TScanRequest r = scan.Start(108, 87, 2);

  const QByteArray expected("\x09\x0A\x21\xFC\x2A\x30\x00", 7);  // step 10, 8700, 10800
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], expected);
  EXPECT_EQ(r.Message, expected);
  EXPECT_EQ(r.FromKHz, 87000);
  EXPECT_EQ(r.ToKHz, 108000);
  EXPECT_EQ(r.StepKHz, 10);
  EXPECT_EQ(scan.ScanFrom(), 87000);
  EXPECT_EQ(scan.ScanTo(), 108000);

  EXPECT_EQ(scan.State(), TBandScanState::bsRequested);
  EXPECT_FALSE(scan.Scanning());
  EXPECT_FALSE(scan.StartEnabled());
  EXPECT_FALSE(scan.RangeEnabled());
  EXPECT_EQ(enables, std::vector<bool>{false});
  EXPECT_FALSE(analyzer.HasScan());
  EXPECT_EQ(analyzer.InfoText(), "Scan Range: 87.00 - 108.00 MHz, Scan Step: 10 kHz");
}

TEST_F(BandScanTest, StartNormalisesTheEntriesAndLimitsTheStep) {
  const struct {
    double from, to;
    int position;
    uint16_t from10, to10;
    uint8_t step;
  } cases[] = {
      {87.049, 120, 1, 8700, 10800, 5},
      {95.5, 96.5, 3, 9550, 9650, 15},
      {50, 98.123, 0, 8700, 9810, 5},
      {100.07, 100.07, 7, 10005, 10005, 15},
  };
  for (const auto& c : cases) {
    sent.clear();
    scan.Start(c.from, c.to, c.position);
    ASSERT_EQ(sent.size(), 1U);
    const auto m = msg::DecodeBandScanStart(sent[0]);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->from10kHz, c.from10) << c.from;
    EXPECT_EQ(m->to10kHz, c.to10) << c.to;
    EXPECT_EQ(m->stepKHz, c.step) << c.position;
    scan.EndScan();
  }
}

TEST_F(BandScanTest, LevelsLieOneRequestedStepApart) {
  scan.Start(87, 108, 2);
  sent.clear();
  EXPECT_EQ(scan.PointsReceived(Block(87000, {100, 200, 300, 400, 500})),
            TScanPointsResult::spAdded);

  EXPECT_EQ(analyzer.Points(),
            (std::vector<TBandPoint>{
                {87000, 100}, {87010, 200}, {87020, 300}, {87030, 400}, {87040, 500}}));
  EXPECT_EQ(scan.NextFrequency(), 87050);
  EXPECT_TRUE(scan.Scanning());
  EXPECT_EQ(scan.State(), TBandScanState::bsScanning);
  EXPECT_FALSE(scan.StartEnabled());
  EXPECT_DOUBLE_EQ(view.marker, 87040);
  EXPECT_EQ(view.curve.size(), 5U);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(ended, 0);
}

TEST_F(BandScanTest, ABlockReachingTheBandEndEndsTheScanAndTunesBack) {
  analyzer.SetSmooth(true);
  scan.Start(107.9, 108, 2);
  sent.clear();
  EXPECT_EQ(scan.PointsReceived(Block(107950, {1, 2, 3, 4, 5})), TScanPointsResult::spEnded);

  EXPECT_EQ(sent, std::vector<QByteArray>{Tune(10450)});
  EXPECT_EQ(scan.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(scan.StartEnabled());
  EXPECT_TRUE(scan.RangeEnabled());
  EXPECT_EQ(enables, (std::vector<bool>{false, true}));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(analyzer.Curve().size(), 20U);  // rebuilt smoothed
  EXPECT_EQ(view.curve, analyzer.Curve());
}

TEST_F(BandScanTest, ABlockPassingTheRequestedEndEndsTheScan) {
  scan.Start(90, 90.05, 1);
  EXPECT_EQ(scan.PointsReceived(Block(90000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
            TScanPointsResult::spAdded);  // next 90050: not past the end
  EXPECT_EQ(scan.State(), TBandScanState::bsScanning);
  EXPECT_EQ(scan.PointsReceived(Block(90050, {1})), TScanPointsResult::spEnded);
  EXPECT_EQ(analyzer.Points().size(), 11U);
  EXPECT_EQ(scan.State(), TBandScanState::bsIdle);
}

TEST_F(BandScanTest, AMeasurementFrameEndsOnlyARunningSweep) {
  EXPECT_FALSE(scan.FrameReceived());
  scan.Start(87, 108, 1);
  sent.clear();
  EXPECT_FALSE(scan.FrameReceived());  // requested: the device still measures
  EXPECT_EQ(scan.State(), TBandScanState::bsRequested);

  scan.PointsReceived(Block(87000, {10, 20}));
  EXPECT_TRUE(scan.FrameReceived());
  EXPECT_EQ(scan.State(), TBandScanState::bsIdle);
  EXPECT_EQ(sent, std::vector<QByteArray>{Tune(10450)});
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(scan.FrameReceived());
}

TEST_F(BandScanTest, PointsAfterTheEndAreStillAddedAndTheNextFrameEndsAgain) {
  scan.Start(87, 108, 1);
  scan.PointsReceived(Block(87000, {10, 20}));
  scan.FrameReceived();
  sent.clear();

  EXPECT_EQ(scan.PointsReceived(Block(87010, {30})), TScanPointsResult::spAdded);
  EXPECT_EQ(analyzer.Points().size(), 3U);
  EXPECT_TRUE(scan.Scanning());
  EXPECT_TRUE(scan.FrameReceived());
  EXPECT_EQ(sent, std::vector<QByteArray>{Tune(10450)});
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(enables, (std::vector<bool>{false, true, true}));
}

TEST_F(BandScanTest, DisconnectOrCloseEndsARequestedOrRunningSweep) {
  scan.EndRunningScan();  // idle: nothing to end
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(sent.empty());

  scan.Start(87, 108, 1);
  scan.EndRunningScan();
  EXPECT_EQ(scan.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(scan.StartEnabled());
  EXPECT_TRUE(scan.RangeEnabled());
  EXPECT_EQ(enables, std::vector<bool>{false});  // no points arrived: controls stay as they are
  EXPECT_EQ(ended, 1);

  scan.Start(87, 108, 1);
  scan.PointsReceived(Block(87000, {10}));
  scan.EndRunningScan();
  EXPECT_EQ(enables, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ended, 2);
}

TEST_F(BandScanTest, DamagedPointMessagesChangeNothing) {
  scan.Start(87, 108, 2);
  QByteArray block = Block(87000, {1, 2, 3});
  const struct {
    const char* name;
    QByteArray payload;
  } cases[] = {
      {"truncated level", block.left(block.size() - 1)},
      {"header only", block.left(4)},
      {"count too large", QByteArray(block).replace(1, 1, "\x04")},
      {"other id", QByteArray(block).replace(0, 1, "\x0E")},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan.PointsReceived(c.payload), TScanPointsResult::spMalformed) << c.name;
    EXPECT_TRUE(analyzer.Points().empty()) << c.name;
    EXPECT_EQ(scan.State(), TBandScanState::bsRequested) << c.name;
  }
}

TEST_F(BandScanTest, WithoutDeviceObjectOrDisplayedFrequencyNothingIsSent) {
  TBandAnalyzer other;
  TBandScanHooks hooks = Hooks();
  hooks.Send = nullptr;
  TBandScan detached(other, hooks);
  detached.Start(87, 108, 1);
  EXPECT_EQ(detached.PointsReceived(Block(107990, {1, 2})), TScanPointsResult::spEnded);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(ended, 1);

  displayed = 0;  // no frame has reported a frequency yet
  scan.Start(87, 108, 1);
  sent.clear();
  scan.PointsReceived(Block(107990, {1, 2}));
  EXPECT_EQ(scan.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(sent.empty());
}

TEST_F(BandScanTest, AChosenStationIsTunedOnTheGrid) {
  scan.Start(87, 108, 3);
  scan.PointsReceived(Block(97485, {1000, 6000, 1000, 1000, 7000, 1000}));  // 97500, 97545
  scan.FrameReceived();
  analyzer.SetRefLevel(4000);
  analyzer.AfterDraw(QDateTime());
  sent.clear();

  analyzer.SelectPeakAt(97510);
  analyzer.SelectPeakAt(97540);
  EXPECT_EQ(sent, (std::vector<QByteArray>{Tune(9750), Tune(9750)}));  // 97545 -> 97500
  EXPECT_EQ(analyzer.TunedFrequency(), 97545);

  scan.TuneToPeak(120000);
  scan.TuneToPeak(86123);
  EXPECT_EQ(sent.back(), Tune(8700));
  EXPECT_EQ(sent[sent.size() - 2], Tune(10800));
}

TEST_F(BandScanTest, AnAnalyzerOutlivingItsScanControlSelectsWithoutTuning) {
  TBandAnalyzer outliving;
  {
    TBandScan gone(outliving, Hooks());
    gone.Start(87, 108, 1);
    gone.PointsReceived(Block(90000, {1000, 6000, 1000}));
  }
  outliving.SetRefLevel(4000);
  outliving.AfterDraw(QDateTime());
  sent.clear();
  EXPECT_EQ(outliving.SelectPeakAt(90000)->Frequency, 90005);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace qv
