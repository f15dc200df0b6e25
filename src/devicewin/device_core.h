// The device window without widgets: everything a device window decides and shows, driven by
// its device object (connection states, actions, message batches) and by the user's actions,
// which a window forwards. An attached window shows what the getters say whenever Changed reports
// a part as changed, paints the charts through IChartSeriesSink and runs the status strip's blink
// timer; the core runs the same with no window. User-interface thread only; time comes from the
// injected clock.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "devicewin/core_clock.h"
#include "devicewin/deviation_view.h"
#include "devicewin/device_quantities.h"
#include "devicewin/rds_decoder.h"
#include "devicewin/status_strip.h"
#include "devicewin/value_balloon.h"
#include "link/change.h"
#include "link/conn_tcp.h"
#include "link/dev.h"
#include "link/login_sequence.h"
#include "measure/band_analyzer.h"
#include "measure/band_scan.h"
#include "measure/chart_sink.h"
#include "measure/tuning.h"
#include "settings/config_data.h"

namespace qv {

class TStatusPortScanner;

// Parts of the window that changed (bits of TDeviceCore::Changed).
enum TCoreChange : uint32_t {
  ccStatus = 1u << 0,        // StatusStrip()
  ccCaption = 1u << 1,       // Caption()
  ccDisplay = 1u << 2,       // Display(): frequency, indicators, small meters
  ccMainTab = 1u << 3,       // MainTab()
  ccBalloons = 1u << 4,      // Balloon(i)
  ccRds = 1u << 5,           // Rds() texts, lamps, group detector
  ccDeviation = 1u << 6,     // Deviation() information line, series, cursors
  ccControls = 1u << 7,      // PagesEnabled(), ControlsEnabled(), ListenEnabled(), ConnectButton()
  ccPresets = 1u << 8,       // Presets(), FrequencyEntry()
  ccFreeze = 1u << 9,        // FreezeButtonCaption()
  ccShowMainTab = 1u << 10,  // the window brings the Main tab to the front
  ccRefreshTick = 1u << 11,  // a frame refreshed (charts redrawn or the frozen chart repainted)
  ccSpan = 1u << 12,         // WindowSpanText()
  ccScan = 1u << 13,         // BandScan(): scan state, start button, range controls
  ccConfig = 1u << 14,       // WindowConfig(): series, meter zones, LED theme, band analyzer
};

enum class TDeviceChart { Spectrum, Deviation, BandAnalyzer };
enum class TDevicePage { Main, Rds, FmSpectrum, MpxDeviation, BandAnalyzer, Maintenance };

// How the connect procedure makes the TCP connection of a device object (owned by whoever makes
// it, normally the device registry) and releases one of another kind that it replaces. Without
// Make the connect ends in "Unable to Connect". TDeviceSession installs both.
struct TConnectionHooks {
  std::function<TAConnTCP*()> Make;
  std::function<void(TConn*)> Release;
};

// The frequency display and the two small meters under it.
struct TDisplayState {
  int FrequencyKHz = 87000;
  bool Stereo = false;
  bool Rds = false;
  bool Lit = false;
  double RfMeter = 0;   // ledTRF
  double MpxMeter = 0;  // ledTMPX
};

// One Main-tab quantity: its meter, value label, minimum and maximum labels.
struct TMainReadout {
  double Meter = 0;
  QString Value, Min, Max;
};

struct TConnectButton {
  bool ShowsConnect = true;  // "Connect" (else "Disconnect")
  bool Enabled = true;
  int Tag = 0;  // 1 while the window is in the connected state
};

class TDeviceCore : public QObject {
  Q_OBJECT

 public:
  static constexpr int64_t kBufferingMs = 3000;
  static constexpr int64_t kBlinkMs = 500;

  explicit TDeviceCore(TCoreClock clock = TCoreClock(), QObject* parent = nullptr);
  // A running band scan ends (the device is tuned back) without signals or the band view.
  ~TDeviceCore() override;
  TDeviceCore(const TDeviceCore&) = delete;
  TDeviceCore& operator=(const TDeviceCore&) = delete;

  // Toggles the action, state and packet listeners off the old device object and on at the new
  // one (not owned; none detaches).
  void SetDevice(TDev* dev);
  TDev* Device() const { return dev_; }

  // Listeners of the device object.
  void DeviceStatusChanged(TDev* dev, TConnStatus status);
  void DeviceAction(TDev* dev, TdAction action);
  void DevicePackets(TDev* dev, const TChangeArray& packet, int length);

  // Password of the member device being connected (never shown); the connect procedure sets
  // the chosen member's.
  void SetPassword(const QString& password);
  // The name shown in the caption and the status texts when the device object has no group.
  void SetGroupName(const QString& name);

  // Connect procedure: the members of the device object's group are asked through their status
  // ports (asynchronously); the chosen one is connected, or the busy case shown. Ignored while an
  // attempt runs or the device object is connected.
  void Connect();
  // Ends the attempt at whatever step it is (status check, connecting, login) or the connection:
  // late answers of the status check are ignored, a connection being made is taken down.
  void CancelConnect();
  TConnectionHooks ConnectionHooks;
  void SetScannerTimings(int cycleMs, int limitMs);
  bool Choosing() const { return choosing_; }

  // The charts of the window (not owned; none until the window has them).
  void SetSpectrumChart(IChartSeriesSink* chart) { spectrum_ = chart; }
  void SetDeviationChart(IChartSeriesSink* chart) { deviation_.SetChart(chart); }

  // What the window tells the core.
  void SetVisible(bool visible) { visible_ = visible; }
  // The window was closed (hidden): a status check is cut short and a running band scan ends;
  // the device object and its connection go on.
  void Close();
  void SetActivePage(TDevicePage page) { page_ = page; }
  // The "Window Span" track bar position, 1..3 minutes.
  void SetWindowSpan(int minutes);
  void SetShowMinMax(bool shown);
  void ClickFreeze();
  void SetDeviationMode(TDeviationMode mode);
  // MpxMinThreshold of the settings: the default position of the deviation cursors.
  void SetDeviationThreshold(double kHz) { threshold_ = kHz; }

  // Tuning. Each does nothing while the controls are disabled.
  // "SET" with the entry `mhz`: the entry shows the normalised frequency, the measurement texts
  // are cleared and the tune message is sent. Returns the frequency sent (10 kHz units) or 0.
  int PressSet(double mhz);
  // Preset button `index` in the order of filling (kPresetButtonNames).
  void PressPreset(int index);
  // Item `index` of the preset list; the first item sends nothing.
  void SelectPresetItem(int index);
  void SetPresets(const std::vector<TPreset>& presets);
  // Sends the tune message (frequency in 10 kHz) when there is a device object.
  void TuneTo(int frequency10kHz);

  // Band analyzer tab. The window attaches its chart to BandAnalyzer() (SetView), forwards the
  // chart's user actions to it (a double-click on a station tunes the device) and shows the
  // start button and the range controls as BandScan() says whenever ccScan is reported.
  TBandAnalyzer& BandAnalyzer() { return analyzer_; }
  const TBandAnalyzer& BandAnalyzer() const { return analyzer_; }
  const TBandScan& BandScan() const { return scan_; }
  // "Start Scan" with the entry fields in MHz and the step track bar position (1..3, step
  // position x 5 kHz). Nothing while the pages or the start button are disabled; otherwise the
  // request as sent, whose range the window stores in its settings (ScanFrom, ScanTo).
  std::optional<TScanRequest> StartScan(double fromMHz, double toMHz, int stepPosition);

  // The settings copy, applied only while there is a device object: series colours and
  // visibility, meter zones and LED theme (read by the window), band analyzer options.
  void ApplyConfig(const TConfigData& config);
  const TConfigData& WindowConfig() const { return config_; }
  // Changes of the settings copy made in the window; each raises SettingsChanged.
  void SetSeriesVisible(int key, bool visible);
  void SetSeriesColor(int key, TColor color);
  // The step track bar (1..3): ScanStep and the step label "%d kHz".
  void SetScanStepPosition(int position);
  QString ScanStepText() const;
  // "Set Max Range": ScanFrom 87000, ScanTo 108000.
  void SetFullRange();
  // The balloons and smoothing buttons (pressed means the option is off).
  void SetBalloonsShown(bool shown);
  void SetSmoothing(bool smooth);
  // The zoom buttons (no settings change). ZoomOutEnabled follows the zoom.
  void Zoom100();
  void ZoomIn();
  void ZoomOut();
  bool ZoomOutEnabled() const { return analyzer_.ZoomPercent() > 100; }

  void ResetMeasurements();
  void ClearMeasurementTexts();
  void RefreshCharts();
  void EnablePages(bool enabled);
  void EnableControls(bool enabled);
  void SetStatus(const TStatusStrip& status);

  // State the window shows.
  const TStatusStrip& StatusStrip() const { return status_; }
  QString Caption() const;
  const TDisplayState& Display() const { return display_; }
  const std::array<TMainReadout, kMainQuantityCount>& MainTab() const { return main_; }
  bool ShowMinMax() const { return showMinMax_; }
  TBalloonLines Balloon(int index) const { return balloons_[size_t(index)].Lines(); }
  const TRdsDecoder& Rds() const { return rds_; }
  TDeviationView& Deviation() { return deviation_; }
  std::vector<TDeviationReadout> DeviationReadouts();
  const TPresetBoard& Presets() const { return presets_; }
  QString FrequencyEntry() const { return frequencyEntry_; }
  bool PagesEnabled() const { return pagesEnabled_; }
  bool ControlsEnabled() const { return controlsEnabled_; }
  bool ListenEnabled() const { return listenEnabled_; }
  const TConnectButton& ConnectButton() const { return connectButton_; }
  QString FreezeButtonCaption() const;
  QString WindowSpanText() const;
  const QString& UnitText() const { return unitText_; }

  // Measurement state.
  const TDeviceCollectors& Collectors() const { return collectors_; }
  // The quantities of the newest measurement frame (zero before the first).
  const TFrameQuantities& LastFrame() const { return lastFrame_; }
  int DisconnectReason() const { return login_ ? login_->Reason() : int(kNotLoggedIn); }
  bool DeviceInfoReceived() const { return login_ && login_->DeviceInfoReceived(); }
  double Latency() const { return latency_; }
  bool Buffering() const;
  bool BufferBlink() const { return bufferBlink_; }
  bool FreezeRequested() const { return freezeRequested_; }
  bool Frozen() const { return frozen_; }
  // Levels of a sweep have arrived and it has not ended yet.
  bool Scanning() const { return scan_.Scanning(); }
  int ChosenDeviceId() const { return chosenDeviceId_; }
  TClockTime ResetTime() const { return resetTime_; }
  TClockTime LastRefresh() const { return lastRefresh_; }

 Q_SIGNALS:
  // Connect started the connect procedure (before the status check is asked).
  void ConnectStarted();
  // Parts of the window changed (TCoreChange bits): an attached window redraws those.
  void Changed(uint32_t changes);
  // A chart must be repainted (its series were reloaded, or only repainted while frozen).
  void RepaintWanted(qv::TDeviceChart chart);
  // The timed box of the busy case: caption, text, seconds.
  void BusyShown(const QString& caption, const QString& text, int seconds);
  // Every measurement frame, after the core took it in (also while frozen or hidden).
  void Measured(const qv::TMeasuredFrame& frame);
  // No member of the group could be taken: some answered in a busy mode (`anyAnswered`) or none
  // answered at all. The busy case is shown next (BusyShown).
  void NoMemberFree(bool anyAnswered);
  // The device refused the login with `reason` (DisconnectReason); the link goes down next.
  void LoginRefused(int reason);
  // The device reported its RF threshold in dBµV after the login.
  void RfThresholdReported(int dbuv);
  // A window changed the settings copy: the owner adopts WindowConfig(), saves it and applies it
  // to every session.
  void SettingsChanged();

 private:
  void Notify(uint32_t changes);
  void Dispatch(const TChange& change);
  void OnMeasurement(const TChange& change, const msg::Measurement& m);
  void UpdateMainTab(const TFrameQuantities& q);
  void Toggle(TDev* dev);
  void MakeLogin();
  QString GroupName() const;
  void ConnectProcedure();
  void OnChosen(int32_t id);
  TBandScanHooks ScanHooks();

  TCoreClock clock_;
  TDev* dev_ = nullptr;
  std::unique_ptr<TLoginSequence> login_;  // exists while there is a device object
  QString password_;
  QString groupName_;

  TDeviceCollectors collectors_;
  std::array<TValueBalloon, kMainQuantityCount> balloons_;
  TRdsDecoder rds_;
  TDeviationView deviation_;
  IChartSeriesSink* spectrum_ = nullptr;
  TBandAnalyzer analyzer_;
  TBandScan scan_;  // after analyzer_, which it uses

  void ConfigChanged();

  TConfigData config_;
  TStatusStrip status_;
  TDisplayState display_;
  std::array<TMainReadout, kMainQuantityCount> main_;
  TPresetBoard presets_;
  QString frequencyEntry_;
  TConnectButton connectButton_;
  QString unitText_;

  bool visible_ = true;
  TDevicePage page_ = TDevicePage::Main;
  int windowSpan_ = 1;
  bool showMinMax_ = false;
  double threshold_ = 75.0;

  TFrameQuantities lastFrame_{};
  double latency_ = 0;
  TClockTime lastRefresh_{};  // local time, as shown
  TClockTime resetTime_{};
  // The same moments on the monotonic clock, which paces and times everything.
  int64_t lastRefreshMs_ = std::numeric_limits<int64_t>::min() / 2;
  int64_t resetMs_ = 0;
  bool bufferBlink_ = false;
  bool freezeRequested_ = false;
  bool frozen_ = false;
  bool pagesEnabled_ = false;
  bool controlsEnabled_ = false;
  bool listenEnabled_ = false;
  int chosenDeviceId_ = 0;
  bool chosenHasAudio_ = false;
  bool choosing_ = false;
  uint32_t attempt_ = 0;       // counts connect attempts; a late answer of an older one is ignored
  bool failureShown_ = false;  // the strip shows why the last attempt failed
  std::unique_ptr<TStatusPortScanner> scanner_;
  int scannerCycleMs_ = 100;
  int scannerLimitMs_ = 5000;
  uint32_t batchChanges_ = 0;
  bool inBatch_ = false;
};

}  // namespace qv
