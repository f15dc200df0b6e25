/*
 * Drives TBandScan against a real TBandAnalyzer and a recording view, with hooks that record every
 * sent message, control enable change and scan end, and that return a displayed frequency the test
 * can change. The tests follow the scan states: Start sends the start request and moves to
 * requested, the first point block moves to scanning, and the scan returns to idle on a block that
 * reaches the requested or band end, on a frame after points, on a disconnect, or on a request
 * left unanswered past the grace time. Ending a scan tunes back to the displayed frequency.
 * Damaged blocks, missing hooks and tuning to a chosen peak on the grid are also covered.
 */
#include "measure/band_scan.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <vector>

#include "link/messages.h"
#include "tests/measure/band_view_recorder.h"

namespace qv {
namespace {

// Encodes one point block: the first frequency in kHz and one level for each step. The spacing of
// the levels comes from the scan's own request, not from the block.
QByteArray Block(uint32_t firstKHz, std::vector<uint16_t> levels) {
  return msg::EncodeBandScanPoints({firstKHz, std::move(levels)});
}

// The tune message takes 10 kHz units, so the displayed 104500 kHz turns up as Tune(10450).
QByteArray Tune(uint16_t frequency10kHz) { return msg::EncodeTune(frequency10kHz); }

class BandScanTest : public ::testing::Test {
 protected:
  // scan_ is declared last, so analyzer_ and every member the hooks write to already exist when it
  // is built; the view is attached afterwards.
  BandScanTest() : scan_(analyzer_, Hooks()) { analyzer_.SetView(&view_); }

  // Each hook captures this, so the fixture must outlive every scan built with these hooks; the
  // tests that build their own TBandScan record into the same members.
  TBandScanHooks Hooks() {
    TBandScanHooks h;
    h.Send = [this](const QByteArray& p) { sent_.push_back(p); };
    h.DisplayedFrequency = [this] { return displayed_; };
    h.EnableControls = [this](bool on) { enables_.push_back(on); };
    h.ScanEnded = [this] { ++ended_; };
    return h;
  }

  TBandAnalyzer analyzer_;
  qvtest::TBandViewRecorder view_;
  std::vector<QByteArray> sent_;
  std::vector<bool> enables_;
  // The frequency in kHz that an ended scan tunes back to; 0 stands for "not reported yet", and
  // then no tune is sent.
  int32_t displayed_ = 104500;
  int ended_ = 0;
  TBandScan scan_;
};

TEST_F(BandScanTest, StartSwapsAReversedRangeAndSendsTheStartMessage) {
  // A point from earlier is present before Start, yet HasScan is false afterwards.
  analyzer_.AddPoint(90000, 1);
  const TScanRequest r = scan_.Start(108, 87, 2);

  const QByteArray expected("\x09\x0A\x21\xFC\x2A\x30\x00", 7);  // step 10, 8700, 10800
  ASSERT_EQ(sent_.size(), 1U);
  EXPECT_EQ(sent_[0], expected);
  EXPECT_EQ(r.Message, expected);
  EXPECT_EQ(r.FromKHz, 87000);
  EXPECT_EQ(r.ToKHz, 108000);
  EXPECT_EQ(r.StepKHz, 10);
  EXPECT_EQ(scan_.ScanFrom(), 87000);
  EXPECT_EQ(scan_.ScanTo(), 108000);

  // Requested but not yet scanning: the controls are disabled once, and no scan data exists until
  // the device answers.
  EXPECT_EQ(scan_.State(), TBandScanState::bsRequested);
  EXPECT_FALSE(scan_.Scanning());
  EXPECT_FALSE(scan_.StartEnabled());
  EXPECT_FALSE(scan_.RangeEnabled());
  EXPECT_EQ(enables_, std::vector<bool>{false});
  EXPECT_FALSE(analyzer_.HasScan());
  EXPECT_EQ(analyzer_.InfoText(), "Scan Range: 87.00 - 108.00 MHz, Scan Step: 10 kHz");
}

TEST_F(BandScanTest, StartNormalisesTheEntriesAndLimitsTheStep) {
  const struct {
    double From, To;
    int Position;
    uint16_t From10, To10;
    uint8_t Step;
  } cases[] = {
      {87.049, 120, 1, 8700, 10800, 5},
      {95.5, 96.5, 3, 9550, 9650, 15},
      {50, 98.123, 0, 8700, 9810, 5},
      {100.07, 100.07, 7, 10005, 10005, 15},
  };
  for (const auto& c : cases) {
    sent_.clear();
    scan_.Start(c.From, c.To, c.Position);
    ASSERT_EQ(sent_.size(), 1U);
    const auto m = msg::DecodeBandScanStart(sent_[0]);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->From10kHz, c.From10) << c.From;
    EXPECT_EQ(m->To10kHz, c.To10) << c.To;
    EXPECT_EQ(m->StepKHz, c.Step) << c.Position;
    scan_.EndScan();
  }
}

TEST_F(BandScanTest, LevelsLieOneRequestedStepApart) {
  scan_.Start(87, 108, 2);
  sent_.clear();
  // The requested step is 10 kHz, so five levels from 87000 cover 87000..87040 and the next
  // expected frequency is 87050.
  EXPECT_EQ(scan_.PointsReceived(Block(87000, {100, 200, 300, 400, 500})),
            TScanPointsResult::spAdded);

  EXPECT_EQ(analyzer_.Points(),
            (std::vector<TBandPoint>{
                {87000, 100}, {87010, 200}, {87020, 300}, {87030, 400}, {87040, 500}}));
  EXPECT_EQ(scan_.NextFrequency(), 87050);
  EXPECT_TRUE(scan_.Scanning());
  EXPECT_EQ(scan_.State(), TBandScanState::bsScanning);
  EXPECT_FALSE(scan_.StartEnabled());
  // The marker follows the last received point, and the view receives the points one at a time.
  EXPECT_DOUBLE_EQ(view_.Marker, 87040);
  EXPECT_EQ(view_.Curve.size(), 5U);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(ended_, 0);
}

TEST_F(BandScanTest, ABlockReachingTheBandEndEndsTheScanAndTunesBack) {
  analyzer_.SetSmooth(true);
  scan_.Start(107.9, 108, 2);
  sent_.clear();
  // Step 10 from 107950 puts the last level at 107990 and the next at 108000, the band end, which
  // ends the sweep. In the next test, a next frequency equal to the requested end keeps scanning.
  EXPECT_EQ(scan_.PointsReceived(Block(107950, {1, 2, 3, 4, 5})), TScanPointsResult::spEnded);

  EXPECT_EQ(sent_, std::vector<QByteArray>{Tune(10450)});
  EXPECT_EQ(scan_.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(scan_.StartEnabled());
  EXPECT_TRUE(scan_.RangeEnabled());
  EXPECT_EQ(enables_, (std::vector<bool>{false, true}));
  EXPECT_EQ(ended_, 1);
  // Five points, four smoothed points for each.
  EXPECT_EQ(analyzer_.Curve().size(), 20U);  // rebuilt smoothed
  EXPECT_EQ(view_.Curve, analyzer_.Curve());
}

TEST_F(BandScanTest, ABlockPassingTheRequestedEndEndsTheScan) {
  // Position 1 gives 5 kHz steps, so ten levels from 90000 end at 90045.
  scan_.Start(90, 90.05, 1);
  EXPECT_EQ(scan_.PointsReceived(Block(90000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
            TScanPointsResult::spAdded);  // next 90050: not past the end
  EXPECT_EQ(scan_.State(), TBandScanState::bsScanning);
  // This block makes the next frequency 90055, past the requested end of 90050.
  EXPECT_EQ(scan_.PointsReceived(Block(90050, {1})), TScanPointsResult::spEnded);
  EXPECT_EQ(analyzer_.Points().size(), 11U);
  EXPECT_EQ(scan_.State(), TBandScanState::bsIdle);
}

TEST_F(BandScanTest, AMeasurementFrameEndsOnlyARunningSweep) {
  // FrameReceived reports true only when it ended a sweep that had received points.
  EXPECT_FALSE(scan_.FrameReceived());
  scan_.Start(87, 108, 1);
  sent_.clear();
  EXPECT_FALSE(scan_.FrameReceived());  // requested: the device still measures
  EXPECT_EQ(scan_.State(), TBandScanState::bsRequested);

  scan_.PointsReceived(Block(87000, {10, 20}));
  EXPECT_TRUE(scan_.FrameReceived());
  EXPECT_EQ(scan_.State(), TBandScanState::bsIdle);
  EXPECT_EQ(sent_, std::vector<QByteArray>{Tune(10450)});
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(scan_.FrameReceived());
}

TEST_F(BandScanTest, PointsAfterTheEndAreStillAddedAndTheNextFrameEndsAgain) {
  scan_.Start(87, 108, 1);
  scan_.PointsReceived(Block(87000, {10, 20}));
  scan_.FrameReceived();
  sent_.clear();

  // Points after the end bring the scan back to scanning without disabling the controls again, so
  // enables_ gains only a second true.
  EXPECT_EQ(scan_.PointsReceived(Block(87010, {30})), TScanPointsResult::spAdded);
  EXPECT_EQ(analyzer_.Points().size(), 3U);
  EXPECT_TRUE(scan_.Scanning());
  EXPECT_TRUE(scan_.FrameReceived());
  EXPECT_EQ(sent_, std::vector<QByteArray>{Tune(10450)});
  EXPECT_EQ(ended_, 2);
  EXPECT_EQ(enables_, (std::vector<bool>{false, true, true}));
}

TEST_F(BandScanTest, DisconnectOrCloseEndsARequestedOrRunningSweep) {
  scan_.EndRunningScan();  // idle: nothing to end
  EXPECT_EQ(ended_, 0);
  EXPECT_TRUE(sent_.empty());

  // Ending a request with no points makes StartEnabled and RangeEnabled true although
  // EnableControls is not called.
  scan_.Start(87, 108, 1);
  scan_.EndRunningScan();
  EXPECT_EQ(scan_.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(scan_.StartEnabled());
  EXPECT_TRUE(scan_.RangeEnabled());
  EXPECT_EQ(enables_, std::vector<bool>{false});  // no points arrived: controls stay as they are
  EXPECT_EQ(ended_, 1);

  scan_.Start(87, 108, 1);
  scan_.PointsReceived(Block(87000, {10}));
  scan_.EndRunningScan();
  EXPECT_EQ(enables_, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ended_, 2);
}

TEST_F(BandScanTest, DamagedPointMessagesChangeNothing) {
  scan_.Start(87, 108, 2);
  // Each damage is applied to a copy of block, so the cases do not affect one another.
  QByteArray block = Block(87000, {1, 2, 3});
  const struct {
    const char* Name;
    QByteArray Payload;
  } cases[] = {
      {"truncated level", block.left(block.size() - 1)},
      {"header only", block.left(4)},
      {"count too large", QByteArray(block).replace(1, 1, "\x04")},
      {"other id", QByteArray(block).replace(0, 1, "\x0E")},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan_.PointsReceived(c.Payload), TScanPointsResult::spMalformed) << c.Name;
    EXPECT_TRUE(analyzer_.Points().empty()) << c.Name;
    // A rejected block does not move the scan from requested to scanning.
    EXPECT_EQ(scan_.State(), TBandScanState::bsRequested) << c.Name;
  }
}

TEST_F(BandScanTest, WithoutDeviceObjectOrDisplayedFrequencyNothingIsSent) {
  TBandAnalyzer other;
  TBandScanHooks hooks = Hooks();
  hooks.Send = nullptr;
  TBandScan detached(other, hooks);
  detached.Start(87, 108, 1);
  // Step 5 from 107990 makes the next frequency 108000, the band end. Without a Send hook the scan
  // still ends and reports it.
  EXPECT_EQ(detached.PointsReceived(Block(107990, {1, 2})), TScanPointsResult::spEnded);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(ended_, 1);

  displayed_ = 0;  // no frame has reported a frequency yet
  scan_.Start(87, 108, 1);
  sent_.clear();
  scan_.PointsReceived(Block(107990, {1, 2}));
  EXPECT_EQ(scan_.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(BandScanTest, AChosenStationIsTunedOnTheGrid) {
  // Position 3 gives 15 kHz steps, so the block covers 97485..97560 and its peaks above the
  // reference lie at 97500 and 97545.
  scan_.Start(87, 108, 3);
  scan_.PointsReceived(Block(97485, {1000, 6000, 1000, 1000, 7000, 1000}));  // 97500, 97545
  scan_.FrameReceived();
  analyzer_.SetRefLevel(4000);
  // The sweep is ended first, then the reference level is set and a draw pass runs before any peak
  // is selected.
  analyzer_.AfterDraw(QDateTime());
  sent_.clear();

  analyzer_.SelectPeakAt(97510);
  analyzer_.SelectPeakAt(97540);
  // A click near a peak selects that peak, and its frequency is tuned to the nearest 50 kHz step,
  // sent in 10 kHz units.
  EXPECT_EQ(sent_, (std::vector<QByteArray>{Tune(9750), Tune(9755)}));  // 97545 -> 97550
  EXPECT_EQ(analyzer_.TunedFrequency(), 97545);

  // The nearest grid step, not the one below: a smoothed peak rarely lies on the grid.
  const struct {
    int32_t PeakKHz;
    uint16_t Sent;
  } cases[] = {{98099, 9810},   {98074, 9805},   {98075, 9810}, {98100, 9810},
               {107990, 10800}, {120000, 10800}, {86123, 8700}, {87010, 8700}};
  for (const auto& c : cases) {
    sent_.clear();
    scan_.TuneToPeak(c.PeakKHz);
    EXPECT_EQ(sent_, std::vector<QByteArray>{Tune(c.Sent)}) << c.PeakKHz;
  }
}

TEST_F(BandScanTest, ARequestNeverAnsweredIsGivenUpAfterTheGraceTimeAndTheControlsComeBack) {
  int64_t nowMs = 1000;
  TBandScanHooks hooks = Hooks();
  hooks.MonotonicMs = [&nowMs] { return nowMs; };
  TBandAnalyzer analyzer;
  TBandScan scan(analyzer, hooks);
  scan.Start(87, 108, 1);
  sent_.clear();
  // Exactly the grace time after Start is still within it; one millisecond more ends the request.
  nowMs += TBandScan::kRequestGraceMs;
  EXPECT_FALSE(scan.FrameReceived()) << "still within the grace time";
  EXPECT_EQ(scan.State(), TBandScanState::bsRequested);
  nowMs += 1;
  EXPECT_TRUE(scan.FrameReceived());
  EXPECT_EQ(scan.State(), TBandScanState::bsIdle);
  EXPECT_TRUE(scan.StartEnabled());
  EXPECT_TRUE(scan.RangeEnabled());
  // A request that times out calls EnableControls with true, which ending a request through
  // EndRunningScan does not.
  EXPECT_EQ(enables_, (std::vector<bool>{false, true}));
  EXPECT_EQ(sent_, std::vector<QByteArray>{Tune(10450)}) << "back to the displayed frequency";
  EXPECT_EQ(ended_, 1);

  // An answered request is not timed out: its sweep ends with the first frame after points.
  scan.Start(87, 108, 1);
  scan.PointsReceived(Block(87000, {10}));
  nowMs += 60000;
  // After points have arrived, the frame ends the sweep however much time has passed.
  EXPECT_TRUE(scan.FrameReceived());
  EXPECT_EQ(enables_, (std::vector<bool>{false, true, false, true}));
}

TEST_F(BandScanTest, AnAnalyzerOutlivingItsScanControlSelectsWithoutTuning) {
  TBandAnalyzer outliving;
  {
    TBandScan gone(outliving, Hooks());
    gone.Start(87, 108, 1);
    // Step 5 from 90000 places the 6000 level at 90005, which becomes the peak once the reference
    // is 4000.
    gone.PointsReceived(Block(90000, {1000, 6000, 1000}));
  }
  outliving.SetRefLevel(4000);
  outliving.AfterDraw(QDateTime());
  sent_.clear();
  EXPECT_EQ(outliving.SelectPeakAt(90000)->Frequency, 90005);
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
}  // namespace qv
