// The device window (TDeviceForm): one site's live measurements, RDS, charts and band scans, its
// tuning and connect controls. A thin view over its session's core: it redraws the parts the core
// reports as changed and forwards the user's actions. Requests for the owner (show on map, settings
// changed, chart painted, listen, open settings) leave as the Request signal. Closing hides the
// window; the session goes on. UI thread only; the session outlives the window.
#pragma once

#include <QPainter>
#include <QTabWidget>
#include <array>
#include <QWidget>

#include "devicewin/device_session.h"
#include "gui/report/report_page.h"

namespace qv {

class TBandTab;
class TControlPanel;
class TDeviationTab;
class TMainTab;
class TRdsTab;
class TSpectrumTab;
class TStatusImage;
class TTimeredForm;

// The request codes a device window raises.
enum TDeviceRequest : int {
  drViewMap = 1,
  drSettingsChanged = 2,
  drChartPainted = 3,
  drListen = 4,
  drOpenSettings = 5,
};

class TDeviceForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 776;
  static constexpr int kMinHeight = 585;

  explicit TDeviceForm(TDeviceSession& session, QWidget* parent = nullptr);
  ~TDeviceForm() override;

  TDeviceSession& Session() { return session_; }
  TDeviceCore& Core() { return session_.Core(); }
  // The owner's settings (after a request 2, or from the settings dialog).
  void ApplyConfig(const TConfigData& config);

  QTabWidget* Pages() const { return pages_; }
  TMainTab* MainTab() const { return main_; }
  TRdsTab* RdsTab() const { return rds_; }
  TSpectrumTab* SpectrumTab() const { return spectrum_; }
  TDeviationTab* DeviationTab() const { return deviation_; }
  TBandTab* BandTab() const { return band_; }
  TControlPanel* Controls() const { return controls_; }
  TStatusImage* StatusStrip() const { return status_; }
  QWidget* MaintenanceTab() const { return maintenance_; }

  // The report of the three charts as they are now (the band scan's page only with a scan).
  TReport MakeReport();
  // The "Print" button: the report in the print preview (modal).
  void PrintReport();

 Q_SIGNALS:
  // `object` is the chart for drChartPainted (with the painter it is drawn with), else null.
  void Request(TDeviceForm* window, int code, QObject* object, QPainter* painter);
  // The user closed the window (it is hidden; the session goes on).
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Changed(uint32_t changes);
  void Repaint(TDeviceChart chart);
  QWidget* ChartPage(TDeviceChart chart) const;
  void ReplotIfStale(TDeviceChart chart);
  void ShowBusy(const QString& caption, const QString& text, int seconds);
  void PageChanged(int index);
  void WireChart(class TChart* chart, bool banner);
  void LayOutHiddenPages();

  TDeviceSession& session_;
  QTabWidget* pages_;
  TMainTab* main_;
  TRdsTab* rds_;
  TSpectrumTab* spectrum_;
  TDeviationTab* deviation_;
  TBandTab* band_;
  QWidget* maintenance_;
  TControlPanel* controls_;
  TStatusImage* status_;
  std::array<bool, 3> stale_{};  // by TDeviceChart: reloaded since last drawn
};

}  // namespace qv
