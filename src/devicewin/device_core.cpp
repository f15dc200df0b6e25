/*
 * Drives one device window. It attaches to a TDev, runs the login sequence, and turns incoming
 * packet batches into measurements, RDS data, scan points and chart refreshes. It reports what
 * changed as a bitmask through Changed. DevicePackets sets a batch flag, so every Notify inside a
 * batch merges into one Changed emission at its end. Measurement frames pass through buffering,
 * the collectors, the balloons and a paced chart refresh, and a change of tuned frequency resets
 * all measurements. The clock supplies wall time for labels and monotonic time for pacing and
 * buffering.
 */
#include "devicewin/device_core.h"

#include <cmath>

#include "client/translation.h"
#include "fleet/status_port_scanner.h"

namespace qv {

TDeviceCore::TDeviceCore(TCoreClock clock, QObject* parent)
    : QObject(parent),
      clock_(std::move(clock)),
      collectors_(MakeDeviceCollectors()),
      scan_(analyzer_, ScanHooks()) {
  config_ = DefaultConfig();
  status_ = IdleStatus();
  unitText_ = QStringLiteral("kHz");
  frequencyEntry_ = FrequencyEntryText(kMinFrequencyKHz);
  presets_ = EmptyPresetBoard(Translate("N/A"));
  // Stamps the reset times, so the buffering period starts at construction.
  ResetMeasurements();
  ClearMeasurementTexts();
}

TDeviceCore::~TDeviceCore() {
  // Blocked first, so the Notify calls made by SetDevice(nullptr) below emit nothing during
  // destruction.
  blockSignals(true);
  analyzer_.SetView(nullptr);
  scan_.EndRunningScan();
  SetDevice(nullptr);
  scanner_.reset();
}

void TDeviceCore::Toggle(TDev* dev) {
  // SetDevice calls this on the old device and then on the new one, so the previous device's
  // handlers are toggled before the new ones.
  dev->ToggleStatusHandler(this, &TDeviceCore::DeviceStatusChanged);
  dev->TogglePacketHandler(this, &TDeviceCore::DevicePackets);
  dev->ToggleActionHandler(this, &TDeviceCore::DeviceAction);
}

void TDeviceCore::MakeLogin() {
  // Each device gets a fresh login sequence. With no device none exists, and DevicePackets then
  // ignores every packet.
  login_.reset();
  if (!dev_) return;
  login_ = std::make_unique<TLoginSequence>(dev_);
  login_->SetPassword(password_);
  TLoginSequence::Events& ev = login_->events();
  ev.DeviceInfo = [this](const msg::DeviceInfo&, bool hideGroupDetector) {
    rds_.HideGroupDetector(hideGroupDetector);
    Notify(ccRds);
  };
  ev.LoggedIn = [this] {
    display_.Lit = true;
    Notify(ccDisplay);
  };
  ev.ControlGranted = [this] {
    EnablePages(true);
    EnableControls(true);
  };
  ev.Refused = [this](int reason) { Q_EMIT LoginRefused(reason); };
  ev.RfThreshold = [this](int dbuv) { Q_EMIT RfThresholdReported(dbuv); };
}

void TDeviceCore::SetDevice(TDev* dev) {
  if (dev_) Toggle(dev_);
  dev_ = dev;
  if (dev_) Toggle(dev_);
  MakeLogin();
  Notify(ccCaption);
}

void TDeviceCore::SetPassword(const QString& password) {
  password_ = password;
  if (login_) login_->SetPassword(password);
}

void TDeviceCore::SetGroupName(const QString& name) {
  groupName_ = name;
  Notify(ccCaption);
}

void TDeviceCore::Notify(uint32_t changes) {
  if (inBatch_) {
    batchChanges_ |= changes;
    return;
  }
  if (changes) Q_EMIT Changed(changes);
}

void TDeviceCore::SetStatus(const TStatusStrip& status) {
  status_ = status;
  Notify(ccStatus);
}

// ---- Connection states and actions ----

void TDeviceCore::DeviceStatusChanged(TDev* dev, TConnStatus status) {
  if (dev != dev_) return;
  // A failed attempt is followed by stDisconnected in the same batch; its reason stays shown.
  const bool keepFailure = status == stDisconnected && failureShown_ && DisconnectReason() == 0;
  // Starting or completing a connection clears the flag, so a later disconnect shows its own strip
  // again.
  if (status == stConnecting || status == stConnected) failureShown_ = false;
  if (IsConnectFailure(status)) failureShown_ = true;
  if (const std::optional<TStatusStrip> strip =
          ConnectionStatus(status, GroupName(), DisconnectReason())) {
    if (!keepFailure) SetStatus(*strip);
  }
  if (login_) login_->OnStatus(status);
  if (status == stConnected) {
    ResetMeasurements();
    ClearMeasurementTexts();
    connectButton_.Enabled = true;
    Notify(ccControls | ccShowMainTab);
  } else if (status == stDisconnected) {
    display_.Lit = false;
    // A disconnect also ends any running scan and disables controls and pages. Clearing
    // chosenDeviceId_ keeps listening disabled until a device is chosen again.
    dev_->Disconnect();
    connectButton_.Enabled = true;
    scan_.EndRunningScan();
    EnableControls(false);
    EnablePages(false);
    chosenDeviceId_ = -1;
    Notify(ccDisplay | ccControls);
  }
  Notify(ccCaption);
}

void TDeviceCore::DeviceAction(TDev* dev, TdAction action) {
  if (dev != dev_) return;
  if (action == daDisconnect) {
    connectButton_ = {true, false, 0};
    // The button re-enables at once only when no live connection exists; otherwise it waits for
    // stDisconnected.
    if (!dev_->Connection() || !dev_->Connection()->IsConnected()) connectButton_.Enabled = true;
    Notify(ccControls);
  }
}

// ---- Window state ----

void TDeviceCore::ResetMeasurements() {
  // Balloons are held before the collectors empty.
  for (TValueBalloon& b : balloons_) b.Hold();
  for (TValueCollector& c : collectors_) c.Reset();
  rds_.ResetGroups();
  resetTime_ = clock_.LocalNow();
  // resetMs_ opens the buffering window: for kBufferingMs after it, frames show "Buffering" and
  // are not collected.
  resetMs_ = clock_.SteadyMs();
  Notify(ccRds | ccBalloons);
}

void TDeviceCore::ClearMeasurementTexts() {
  for (TMainReadout& r : main_) {
    r.Value.clear();
    r.Min.clear();
    r.Max.clear();
  }
  rds_.ClearTexts();
  deviation_.Clear();
  Notify(ccMainTab | ccRds | ccDeviation);
}

void TDeviceCore::RefreshCharts() {
  // Without a spectrum sink, only the repaint request goes out for that chart.
  if (spectrum_) {
    for (int key = 0; key < kDeviceCollectorCount; ++key) {
      collectors_[size_t(key)].PlotTimeSeries(*spectrum_, key);
    }
  }
  Q_EMIT RepaintWanted(TDeviceChart::Spectrum);
  deviation_.Refresh(collectors_, clock_.LocalNow(), unitText_);
  Q_EMIT RepaintWanted(TDeviceChart::Deviation);
  Notify(ccDeviation);
}

void TDeviceCore::EnablePages(bool enabled) {
  pagesEnabled_ = enabled;
  Notify(ccControls);
}

void TDeviceCore::EnableControls(bool enabled) {
  controlsEnabled_ = enabled;
  display_.Lit = enabled;
  // Listening needs enabled controls, a chosen device id above zero and a device with audio.
  listenEnabled_ = enabled && chosenDeviceId_ > 0 && chosenHasAudio_;
  Notify(ccControls | ccDisplay | ccPresets);
}

void TDeviceCore::SetWindowSpan(int minutes) {
  // The span clamps to 1..3 minutes: 5 becomes 3, and the collectors then span 180000 ms.
  windowSpan_ = std::clamp(minutes, 1, 3);
  for (TValueCollector& c : collectors_) c.SetWindowSpanMs(windowSpan_ * 60000);
  Notify(ccSpan);
}

QString TDeviceCore::WindowSpanText() const {
  return QString::asprintf(TranslateFormat("%d min").constData(), windowSpan_);
}

void TDeviceCore::SetShowMinMax(bool shown) {
  showMinMax_ = shown;
  Notify(ccMainTab);
}

void TDeviceCore::ClickFreeze() {
  if (frozen_) {
    frozen_ = false;
  } else {
    // Freezing is deferred to the start of the next packet batch. There, one last RefreshCharts
    // runs before frozen_ is set, so the frozen curve is current.
    freezeRequested_ = true;
  }
  Notify(ccFreeze);
}

QString TDeviceCore::FreezeButtonCaption() const {
  return (frozen_ || freezeRequested_) ? Translate("UnFreeze") : Translate("Freeze");
}

void TDeviceCore::SetDeviationMode(TDeviationMode mode) {
  deviation_.SetMode(mode);
  // Also while frozen: the other view's series were never loaded and would stay empty.
  deviation_.Refresh(collectors_, clock_.LocalNow(), unitText_);
  Q_EMIT RepaintWanted(TDeviceChart::Deviation);
  Notify(ccDeviation);
}

std::vector<TDeviationReadout> TDeviceCore::DeviationReadouts() {
  return deviation_.Readouts(threshold_, unitText_);
}

bool TDeviceCore::Buffering() const { return clock_.SteadyMs() - resetMs_ < kBufferingMs; }

// ---- Tuning ----

void TDeviceCore::TuneTo(int frequency10kHz) {
  if (dev_) dev_->SendBytes(msg::EncodeTune(uint16_t(frequency10kHz)), true);
}

int TDeviceCore::PressSet(double mhz) {
  // Returns 0 and tunes nothing while controls are disabled.
  if (!controlsEnabled_) return 0;
  const int khz = NormalizeFrequency(mhz);
  frequencyEntry_ = FrequencyEntryText(khz);
  Notify(ccPresets);
  ClearMeasurementTexts();
  // The device tunes in 10 kHz units: 98500 kHz is sent as 9850.
  TuneTo(khz / 10);
  return khz / 10;
}

void TDeviceCore::PressPreset(int index) {
  if (!presets_.ButtonEnabled(index, controlsEnabled_)) return;
  TuneTo(presets_.Buttons[size_t(index)].Tag);
}

void TDeviceCore::SelectPresetItem(int index) {
  if (!controlsEnabled_ || !presets_.ListVisible) return;
  // Index 0 and out-of-range indexes are ignored.
  if (index <= 0 || size_t(index) >= presets_.List.size()) return;
  TuneTo(presets_.List[size_t(index)].Frequency);
}

void TDeviceCore::SetPresets(const std::vector<TPreset>& presets) {
  presets_ = BuildPresetBoard(presets, Translate("N/A"), Translate("Select Preset"));
  Notify(ccPresets);
}

// ---- Band scan ----

TBandScanHooks TDeviceCore::ScanHooks() {
  TBandScanHooks hooks;
  hooks.Send = [this](const QByteArray& payload) {
    if (dev_) dev_->SendBytes(payload, true);
  };
  hooks.DisplayedFrequency = [this] { return int32_t(display_.FrequencyKHz); };
  hooks.EnableControls = [this](bool enable) { EnableControls(enable); };
  hooks.MonotonicMs = [this] { return clock_.SteadyMs(); };
  hooks.ScanEnded = [this] {
    ResetMeasurements();
    ClearMeasurementTexts();
    Notify(ccScan);
  };
  return hooks;
}

std::optional<TScanRequest> TDeviceCore::StartScan(double fromMHz, double toMHz, int stepPosition) {
  // Only an accepted start writes the clamped request range back into the configuration.
  if (!pagesEnabled_ || !scan_.StartEnabled()) return std::nullopt;
  TScanRequest request = scan_.Start(fromMHz, toMHz, stepPosition);
  config_.ScanFrom = request.FromKHz;
  config_.ScanTo = request.ToKHz;
  ConfigChanged();
  return request;
}

// ---- Received messages ----

void TDeviceCore::DevicePackets(TDev* dev, const TChangeArray& packet, int length) {
  // Without a login sequence, that is without a device, whole batches are dropped.
  if (dev != dev_ || !login_) return;
  inBatch_ = true;
  batchChanges_ = 0;
  if (freezeRequested_) {
    RefreshCharts();
    freezeRequested_ = false;
    frozen_ = true;
    batchChanges_ |= ccFreeze;
  }
  // A length beyond the array or below zero is clamped: a length of 12 for 8 changes dispatches 8.
  const int n = std::clamp(length, 0, int(packet.size()));
  for (int i = 0; i < n; ++i) Dispatch(packet[size_t(i)]);
  inBatch_ = false;
  Notify(batchChanges_);
}

void TDeviceCore::Dispatch(const TChange& change) {
  const QByteArray& data = change.Data;
  if (data.isEmpty()) return;
  // The login exchange takes its own messages; the rest is measurement, once logged in.
  if (!login_->OnMessage(data)) return;
  switch (uint8_t(data[0])) {
    case msg::kMeasurement:
      if (const std::optional<msg::Measurement> m = msg::DecodeMeasurement(data)) {
        OnMeasurement(change, *m);
      }
      break;
    case msg::kBandScanPoints:
      // Every result except a malformed message updates the scan display.
      if (scan_.PointsReceived(data) != TScanPointsResult::spMalformed) Notify(ccScan);
      break;
    case msg::kRdsPi:
    case msg::kRdsPs:
    case msg::kRdsRadioText:
    case msg::kRdsClockTime:
    case msg::kRdsAf:
      if (rds_.OnMessage(data)) Notify(ccRds);
      break;
    default:
      break;
  }
}

void TDeviceCore::OnMeasurement(const TChange& change, const msg::Measurement& m) {
  // The device measures again: a sweep it was running is over.
  scan_.FrameReceived();
  // A value that is not a number (or infinite) never reaches a collector, meter or label: the
  // meters and labels keep the last real value of that quantity.
  TFrameQuantities q = FrameQuantities(m);
  // Built before the substitution below, so the Measured signal carries the frame's raw values,
  // non-finite ones included.
  const TMeasuredFrame measured{q, int(m.Frequency10kHz) * 10, m.Stereo(), m.RdsPresent()};
  std::array<bool, kDeviceCollectorCount> real{};
  for (size_t i = 0; i < q.size(); ++i) {
    real[i] = std::isfinite(q[i]);
    if (!real[i]) q[i] = lastFrame_[i];
  }
  lastFrame_ = q;
  const uint32_t deviceTimeMs = m.Time10ms * 10u;
  const int frequencyKHz = int(m.Frequency10kHz) * 10;

  display_.Rds = m.RdsPresent();
  display_.Stereo = m.Stereo();
  display_.RfMeter = q[qtRf];
  display_.MpxMeter = q[qtMpx];
  uint32_t changes = ccDisplay;

  const TDateTime now = clock_.Now();
  const TClockTime localNow = clock_.Local(now);
  const int64_t nowMs = clock_.SteadyMs();
  // Ages come from the monotonic stamps; a record without one falls back to the wall clock.
  const int64_t age = change.Steady == TSteadyTime{}
                          ? MillisBetween(change.Time, now)
                          : nowMs - TCoreClock::SteadyMsOf(change.Steady);
  // This is an exponential average with weight 0.05: from 100 ms, an age of 300 ms gives 110 ms.
  latency_ = 0.05 * double(age) + 0.95 * latency_;

  const int64_t sinceReset = nowMs - resetMs_;
  // The buffering indicator alternates every kBlinkMs, measured from the last reset.
  bufferBlink_ = (sinceReset / kBlinkMs) % 2 == 0;
  if (sinceReset < kBufferingMs) {
    const QString buffering = Translate("Buffering");
    for (TValueBalloon& b : balloons_) b.ShowText(buffering);
  } else {
    const TClockTime received = clock_.Local(change.Time);
    for (size_t i = 0; i < collectors_.size(); ++i) {
      if (real[i]) {
        // Only finite values are collected; substituted ones only feed the meters and labels.
        collectors_[i].AddValue(deviceTimeMs, kDeviceCollectorSetups[i].Rule, q[i], received);
      }
    }
    for (size_t i = 0; i < balloons_.size(); ++i) {
      balloons_[i].ShowValues("%.1f", collectors_[kMainQuantities[i].Collector]);
    }
  }
  changes |= ccBalloons;

  // A retune resets and refreshes before the new frequency is stored, so the cleared charts are
  // drawn once at the old display frequency.
  if (display_.FrequencyKHz != frequencyKHz) {
    ResetMeasurements();
    ClearMeasurementTexts();
    RefreshCharts();
    display_.FrequencyKHz = frequencyKHz;
  }
  if (analyzer_.TunedFrequency() != display_.FrequencyKHz)
    analyzer_.SetTunedFrequency(display_.FrequencyKHz);

  const int64_t sinceRefresh = nowMs - lastRefreshMs_;
  // Refresh spacing grows with span and latency: span 2 and latency 110 ms give 330 ms.
  const double pace = std::nearbyint(double(windowSpan_ + 1) * latency_);
  if (visible_ && double(sinceRefresh) > pace) {
    lastRefresh_ = localNow;
    lastRefreshMs_ = nowMs;
    // While frozen, collectors keep accumulating, but only the deviation chart is repainted from
    // its kept points.
    if (frozen_) {
      Q_EMIT RepaintWanted(TDeviceChart::Deviation);
    } else {
      RefreshCharts();
    }
    if (page_ == TDevicePage::Main) UpdateMainTab(q);
    changes |= ccRefreshTick;
  }

  rds_.OnMeasurement(m, page_ == TDevicePage::Rds, nowMs);
  // ccRds is always reported, since rds_ is fed every frame.
  Notify(changes | ccRds);
  Q_EMIT Measured(measured);
}

void TDeviceCore::UpdateMainTab(const TFrameQuantities& q) {
  for (size_t i = 0; i < main_.size(); ++i) {
    const TQuantity c = kMainQuantities[i].Collector;
    TMainReadout& r = main_[i];
    r.Meter = q[c];
    r.Value = QString::asprintf("%.1f", r.Meter);
    if (showMinMax_) {
      // Min and max are rewritten only while shown; otherwise they keep their last text or stay
      // cleared.
      r.Max = QString::asprintf("%.1f", collectors_[c].MaxValue());
      r.Min = QString::asprintf("%.1f", collectors_[c].MinValue());
    }
  }
  Notify(ccMainTab);
}

}  // namespace qv
