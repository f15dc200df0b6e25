// The device window (TDeviceForm): one site's live measurements, RDS, charts and band scans, its
// tuning and connect controls. A view attached to a session it does not own: it redraws the parts
// the session's core reports as changed and forwards the user's actions; what the program must do
// (show on map, listen, open settings, draw the logo) leaves as signals. Closing hides the window;
// the session goes on. UI thread only; the session outlives the window (it is kept until every
// window attached to it is gone).
#pragma once

#include <QPainter>
#include <QTabWidget>
#include <array>
#include <QWidget>

#include "devicewin/device_session.h"
#include "gui/common/window_retire.h"
#include "gui/report/report_page.h"

namespace qv {

class TAlarmStrip;
class TBandTab;
class TSiteSupervisor;
class TChart;
class TControlPanel;
class TDeviationTab;
class TMainTab;
class TRdsTab;
class TSpectrumTab;
class TStatusImage;
class TTimeredForm;

class TDeviceForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 776;
  static constexpr int kMinHeight = 585;

  // Attaches to `session`, which must outlive the window.
  explicit TDeviceForm(TDeviceSession& session, QWidget* parent = nullptr);
  ~TDeviceForm() override;

  // The session is being released: the window hides, its dialogs are cancelled, and it deletes
  // itself (later) once no dialog of it runs any more (RunModal).
  void Retire() { RetireWindow(this); }

  TDeviceSession& Session() { return session_; }
  TDeviceCore& Core() { return session_.Core(); }
  // The owner's settings (after a request 2, or from the settings dialog).
  void ApplyConfig(const TConfigData& config);
  // Shows the site's alarm lamps under the pages (once; `supervisor` must outlive the window).
  void ShowAlarms(TSiteSupervisor& supervisor);
  // The lamps; null until ShowAlarms.
  TAlarmStrip* AlarmStrip() const { return alarms_; }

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
  // The "View Map", "Listen" and "Settings" buttons.
  void ViewMapClicked();
  void ListenClicked();
  void SettingsClicked();
  void HistoryClicked();
  // A chart of the window is being drawn with `painter` (the program adds its logo).
  void ChartDrawing(const qv::TChart* chart, QPainter* painter);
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
  void WireChart(TChart* chart, bool banner);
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
  TAlarmStrip* alarms_ = nullptr;
  std::array<bool, 3> stale_{};  // by TDeviceChart: reloaded since last drawn
};

}  // namespace qv
