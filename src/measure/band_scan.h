// The device window's band scan control: starting a sweep (message 9), taking the scanned
// levels (message 10) into the band analyzer, ending the sweep with a tune back to the
// displayed frequency, and tuning to a station chosen on the chart.
// User-interface thread only.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

#include "measure/band_analyzer.h"

namespace qv {

enum class TBandScanState : uint8_t {
  bsIdle = 0,
  bsRequested = 1,  // "Start Scan" sent, no points yet
  bsScanning = 2,   // points arrived
};

// What the scan control needs of the device window. Every member may be empty.
struct TBandScanHooks {
  // Sends one payload framed to the device (TDev::SendBytes(payload, true)); empty while the
  // window has no device object.
  std::function<void(const QByteArray& payload)> Send;
  // The frequency display's frequency, kHz.
  std::function<int32_t()> DisplayedFrequency;
  // The window's EnableControls.
  std::function<void(bool enable)> EnableControls;
  // The end of a sweep: the window's ResetMeasurements and ClearMeasurementTexts.
  std::function<void()> ScanEnded;
  // A monotonic clock in ms (for the answer's grace time); without it a request never times out.
  std::function<int64_t()> MonotonicMs;
};

// The range a started sweep covers, for the window's settings (ScanFrom, ScanTo).
struct TScanRequest {
  int32_t FromKHz = 0;
  int32_t ToKHz = 0;
  int StepKHz = 0;
  QByteArray Message;  // the band scan start message as sent
};

enum class TScanPointsResult : uint8_t {
  spMalformed = 0,  // not a complete band scan points message; nothing changed
  spAdded = 1,
  spEnded = 2,  // added, and the sweep is complete
};

class TBandScan {
 public:
  static constexpr int kMinStepPosition = 1;
  static constexpr int kMaxStepPosition = 3;
  static constexpr int kStepUnitKHz = 5;
  // A request the device has not answered with a block after this long, while it still sends
  // measurement frames, is given up (ms).
  static constexpr int64_t kRequestGraceMs = 5000;

  // `analyzer` must outlive this object; its OnPeakSelected is routed to TuneToPeak until this
  // object is destroyed.
  TBandScan(TBandAnalyzer& analyzer, TBandScanHooks hooks);
  ~TBandScan();
  TBandScan(const TBandScan&) = delete;
  TBandScan& operator=(const TBandScan&) = delete;

  // The step track bar's position (1..3, limited to that); the step is position x 5 kHz.
  void SetStepPosition(int position);
  int StepKHz() const { return stepPosition_ * kStepUnitKHz; }

  // "Start Scan" with the entry fields in MHz: both normalised (a start above the end is
  // swapped), the analyzer cleared and given the info text, the start message sent; the state
  // becomes bsRequested and the start button and range controls are disabled.
  TScanRequest Start(double fromMHz, double toMHz, int stepPosition);

  // A band scan points message: each level becomes a point, from the message's first frequency
  // in steps of StepKHz; the sweep ends when the next frequency reaches 108000 kHz or passes the
  // requested end. Points arriving after the end are added too (and start scanning again).
  TScanPointsResult PointsReceived(QByteArrayView payload);

  // A measurement frame arrived: a sweep with points ends (the device measures again), and so
  // does a request still unanswered after kRequestGraceMs (the controls come back). True when
  // it ended a sweep or a request.
  bool FrameReceived();
  // The connection went down or the window closes: a requested or running sweep ends.
  void EndRunningScan();
  // Ends the sweep: start button enabled, tune back to the displayed frequency (when it lies in
  // 87000..108000 kHz; a display without a frequency has nothing to return to), the curve
  // rebuilt with the current smoothing, range controls enabled, the window's controls enabled
  // when points had arrived, measurements reset.
  void EndScan();

  // A station chosen on the chart: tunes to the nearest step of the 50 kHz grid within
  // 87000..108000 kHz.
  void TuneToPeak(int32_t frequencyKHz);

  TBandScanState State() const { return state_; }
  bool Scanning() const { return state_ == TBandScanState::bsScanning; }
  bool StartEnabled() const { return startEnabled_; }
  // tbScanStep, edFrom, edTo and btnFullRange.
  bool RangeEnabled() const { return rangeEnabled_; }
  int32_t ScanFrom() const { return scanFrom_; }
  int32_t ScanTo() const { return scanTo_; }
  // The frequency the next block of levels is expected at (kHz); 0 before any block.
  int32_t NextFrequency() const { return next_; }

 private:
  void Send(const QByteArray& payload) const;

  TBandAnalyzer& analyzer_;
  TBandScanHooks hooks_;
  TBandScanState state_ = TBandScanState::bsIdle;
  int stepPosition_ = kMinStepPosition;
  int32_t scanFrom_ = 87000;
  int32_t scanTo_ = 108000;
  int32_t next_ = 0;
  int64_t requestedMs_ = 0;
  bool startEnabled_ = true;
  bool rangeEnabled_ = true;
};

}  // namespace qv
