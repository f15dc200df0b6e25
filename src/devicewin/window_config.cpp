#include "devicewin/window_config.h"

#include "devicewin/status_strip.h"

namespace qv {

namespace {

constexpr TColor kLime = RgbColor(0, 255, 0);

// Black below 0, lime up to the low threshold, then yellow up to the high threshold and red
// above; without a band between the two thresholds, red right above the low one.
TZones TwoThresholds(double low, double high) {
  if (low != high) return {{0, low, high}, {kBlack, kLime, kYellow, kRed}};
  return {{0, low}, {kBlack, kLime, kRed}};
}

TColor VisualColor(const TConfigData& config, TVisualIndex index) {
  return static_cast<TColor>(config.Visuals[size_t(index)].Color);
}

}  // namespace

TZones MeterZones(TMeterZone meter, const TConfigData& config) {
  switch (meter) {
    case TMeterZone::Rf:
      return {{0, config.RfLowThreshold}, {kBlack, kRed, kLime}};
    case TMeterZone::Mpx:
      return TwoThresholds(config.MpxMinThreshold, config.MpxMaxThreshold);
    case TMeterZone::Pilot:
      return TwoThresholds(config.PilotMinThreshold, config.PilotMaxThreshold);
    case TMeterZone::Rds:
      return TwoThresholds(config.RdsMinThreshold, config.RdsMaxThreshold);
  }
  return {};
}

TBandColors BandColorsOf(const TConfigData& config) {
  TBandColors c;
  c.BandBorder = VisualColor(config, viBandBorder);
  c.BandBorderVisible = config.Visuals[viBandBorder].Visible;
  c.BandFill = VisualColor(config, viBandFill);
  c.BandFillVisible = config.Visuals[viBandFill].Visible;
  c.BalloonBorder = VisualColor(config, viBalloonBorder);
  c.BalloonText = VisualColor(config, viBalloonText);
  c.BalloonInactive = VisualColor(config, viBalloonInactive);
  c.BalloonActive = VisualColor(config, viBalloonActive);
  return c;
}

}  // namespace qv
