// The device core's copy of the settings: applying it, and the window's changes to it.
#include "client/translation.h"
#include "devicewin/device_core.h"
#include "devicewin/window_config.h"

namespace qv {

// Applies a settings copy to the core and records the window's own edits to it. ApplyConfig takes
// the whole copy only while a device object is set, passes the band analyzer options, scan step
// and deviation threshold on, and reports ccConfig and ccScan. Each window edit changes config_
// and goes through ConfigChanged, which reports the same bits and raises SettingsChanged so the
// owner can adopt WindowConfig(). The zoom buttons change only the analyzer and report ccScan,
// leaving the settings alone.
void TDeviceCore::ApplyConfig(const TConfigData& config) {
  if (!dev_) return;
  config_ = config;
  analyzer_.SetColors(BandColorsOf(config));
  analyzer_.SetShowBalloons(config.ShowBalloons);
  // Smoothing is set only when it differs from what the analyzer already uses.
  if (analyzer_.BandSmooth() != config.BandSmooth) analyzer_.SetSmooth(config.BandSmooth);
  // A ZoomMode of 1 selects marker zoom; every other value selects centre zoom.
  analyzer_.SetZoomMode(config.ZoomMode == 1 ? TZoomMode::zmMarker : TZoomMode::zmCenter);
  analyzer_.SetValuesOnCursors(config.ValuesOnCursors);
  analyzer_.SetShowDateTime(config.ShowDateTime);
  scan_.SetStepPosition(config.ScanStep);
  threshold_ = config.MpxMinThreshold;
  Notify(ccConfig | ccScan);
}

void TDeviceCore::ConfigChanged() {
  Notify(ccConfig | ccScan);
  Q_EMIT SettingsChanged();
}

void TDeviceCore::SetSeriesVisible(int key, bool visible) {
  // A key outside the collector range is ignored: no change and no SettingsChanged.
  if (key < 0 || key >= kDeviceCollectorCount) return;
  config_.Visuals[size_t(key)].Visible = visible;
  ConfigChanged();
}

void TDeviceCore::SetSeriesColor(int key, TColor color) {
  if (key < 0 || key >= kDeviceCollectorCount) return;
  config_.Visuals[size_t(key)].Color = static_cast<int32_t>(color);
  ConfigChanged();
}

void TDeviceCore::SetScanStepPosition(int position) {
  scan_.SetStepPosition(position);
  // ScanStep is computed back from the step the scan now uses rather than copied from the raw
  // position, so the stored value matches the scan.
  config_.ScanStep = scan_.StepKHz() / TBandScan::kStepUnitKHz;
  ConfigChanged();
}

QString TDeviceCore::ScanStepText() const {
  return QString::asprintf(TranslateFormat("%d kHz").constData(), scan_.StepKHz());
}

void TDeviceCore::SetFullRange() {
  config_.ScanFrom = kBandLowKHz;
  config_.ScanTo = kBandHighKHz;
  ConfigChanged();
}

void TDeviceCore::SetBalloonsShown(bool shown) {
  config_.ShowBalloons = shown;
  analyzer_.SetShowBalloons(shown);
  ConfigChanged();
}

void TDeviceCore::SetSmoothing(bool smooth) {
  config_.BandSmooth = smooth;
  analyzer_.SetSmooth(smooth);
  ConfigChanged();
}

void TDeviceCore::Zoom100() {
  analyzer_.SetZoom(100);
  Notify(ccScan);
}

void TDeviceCore::ZoomIn() {
  // Zoom moves in steps of 10 percent; from 110 one ZoomOut returns to 100, where ZoomOutEnabled
  // turns false.
  analyzer_.SetZoom(analyzer_.ZoomPercent() + 10);
  Notify(ccScan);
}

void TDeviceCore::ZoomOut() {
  analyzer_.SetZoom(analyzer_.ZoomPercent() - 10);
  Notify(ccScan);
}

}  // namespace qv
