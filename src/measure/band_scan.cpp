/*
 * Runs one band sweep through a small state machine. Start clears the analyzer, sends the start
 * message and enters bsRequested. PointsReceived feeds each block into the analyzer and moves to
 * bsScanning. FrameReceived, EndRunningScan or a block past the end finish through EndScan, which
 * tunes back and rebuilds the curve. While this object lives, the analyzer's peak selection is
 * routed to TuneToPeak.
 */
#include "measure/band_scan.h"

#include <algorithm>
#include <utility>

#include "link/messages.h"
#include "measure/band_texts.h"
#include "measure/normalize_frequency.h"

namespace qv {

TBandScan::TBandScan(TBandAnalyzer& analyzer, TBandScanHooks hooks)
    : analyzer_(analyzer), hooks_(std::move(hooks)) {
  // The lambda captures this, so the destructor clears the callback to keep the analyzer from
  // calling a destroyed object.
  analyzer_.SetOnPeakSelected([this](int32_t frequency) { TuneToPeak(frequency); });
}

TBandScan::~TBandScan() { analyzer_.SetOnPeakSelected(nullptr); }

void TBandScan::SetStepPosition(int position) {
  stepPosition_ = std::clamp(position, kMinStepPosition, kMaxStepPosition);
}

TScanRequest TBandScan::Start(double fromMHz, double toMHz, int stepPosition) {
  SetStepPosition(stepPosition);
  startEnabled_ = false;
  // kHz divided by 10 gives the 10 kHz units that the message and ScanInfoText take, truncating,
  // e.g. 87505 becomes 8750 and scanFrom_ 87500.
  int32_t from = NormalizeFrequency(fromMHz) / 10;
  int32_t to = NormalizeFrequency(toMHz) / 10;
  if (to < from) std::swap(from, to);
  scanFrom_ = from * 10;
  scanTo_ = to * 10;
  rangeEnabled_ = false;
  if (hooks_.EnableControls) hooks_.EnableControls(false);
  analyzer_.ClearScan();
  analyzer_.SetInfoText(ScanInfoText(from, to, StepKHz()));
  state_ = TBandScanState::bsRequested;
  // Without a clock requestedMs_ stays 0, and FrameReceived never times the request out.
  requestedMs_ = hooks_.MonotonicMs ? hooks_.MonotonicMs() : 0;
  const QByteArray message = msg::EncodeBandScanStart(
      {static_cast<uint8_t>(StepKHz()), static_cast<uint16_t>(from), static_cast<uint16_t>(to)});
  Send(message);
  return {scanFrom_, scanTo_, StepKHz(), message};
}

TScanPointsResult TBandScan::PointsReceived(QByteArrayView payload) {
  const auto block = msg::DecodeBandScanPoints(payload);
  if (!block) return TScanPointsResult::spMalformed;
  state_ = TBandScanState::bsScanning;
  // Levels are spaced by StepKHz, e.g. first 87000, step 10 kHz, four levels give 87000..87030,
  // and next_ becomes 87040.
  auto f = static_cast<int32_t>(block->FirstKHz);
  for (const uint16_t level : block->Levels) {
    analyzer_.AddPoint(f, level);
    f += StepKHz();
  }
  next_ = f;
  if (f >= kBandHighKHz || f > scanTo_) {
    EndScan();
    return TScanPointsResult::spEnded;
  }
  return TScanPointsResult::spAdded;
}

bool TBandScan::FrameReceived() {
  if (state_ == TBandScanState::bsRequested && hooks_.MonotonicMs &&
      hooks_.MonotonicMs() - requestedMs_ > kRequestGraceMs) {
    EndScan();
    // No level arrived, so EndScan leaves the controls as the request left them.
    if (hooks_.EnableControls) hooks_.EnableControls(true);
    return true;
  }
  if (!Scanning()) return false;
  EndScan();
  return true;
}

void TBandScan::EndRunningScan() {
  if (state_ != TBandScanState::bsIdle) EndScan();
}

void TBandScan::EndScan() {
  startEnabled_ = true;
  const int32_t displayed = hooks_.DisplayedFrequency ? hooks_.DisplayedFrequency() : 0;
  if (displayed >= kBandLowKHz && displayed <= kBandHighKHz)
    Send(msg::EncodeTune(static_cast<uint16_t>(displayed / 10)));
  // Setting the unchanged smoothing still rebuilds the curve, replacing the point-by-point curve
  // with the raw or smoothed series.
  analyzer_.SetSmooth(analyzer_.BandSmooth());
  rangeEnabled_ = true;
  // This is read before state_ returns to idle; a request ended without points leaves the controls
  // to the caller.
  const bool hadPoints = Scanning();
  state_ = TBandScanState::bsIdle;
  if (hadPoints && hooks_.EnableControls) hooks_.EnableControls(true);
  if (hooks_.ScanEnded) hooks_.ScanEnded();
}

void TBandScan::TuneToPeak(int32_t frequencyKHz) {
  // A smoothed peak rarely lies on the grid: 98099 kHz means 98100, not 98050.
  const int32_t nearest = (std::clamp(frequencyKHz, kBandLowKHz, kBandHighKHz) + 25) / 50 * 50;
  Send(msg::EncodeTune(static_cast<uint16_t>(std::min(nearest, kBandHighKHz) / 10)));
}

void TBandScan::Send(const QByteArray& payload) const {
  // Without a Send hook the payload is dropped; Start still returns the message.
  if (hooks_.Send) hooks_.Send(payload);
}

}  // namespace qv
