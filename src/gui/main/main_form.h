// The main window (TMainForm): the fleet on a list and a map, the menus and tool bar of its
// commands, the balloon of a site under the mouse, the tray icon, the device windows, the audio
// manager window and the settings dialog. A thin view over TMainCore, which owns the device
// objects, sessions, relay, rows, markers and settings; this window renders what it reports,
// forwards the user's actions and makes a site's device window when the core wants it shown.
// Build, ApplySettings and Teardown are the start-up and shut-down phases. UI thread only.
#pragma once

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>
#include <memory>
#include <unordered_map>

#include "client/main_core.h"

namespace qv {

class TAudioManagerForm;
class TBalloon;
class TDesktopNotifier;
class TDeviceForm;
class TMapWidget;
class TSiteListModel;
class TSplash;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMinClientWidth = 560;
  static constexpr int kMinClientHeight = 470;
  static constexpr int kTrayBlinkMs = 500;

  // Files in `confFolder`: qv7300cl.ini, main.pck, directory.json, listen.m3u.
  explicit TMainForm(const QString& confFolder, QWidget* parent = nullptr);
  // Teardown and hiding, then the audio manager window, the map and the device objects go.
  ~TMainForm() override;

  // Registry, map, balloon, audio manager window; progress on `splash` when given.
  void Build(TSplash* splash = nullptr);
  // Tray icon, the settings file, window size and place, map state, list layout; then the
  // directory is loaded and watched.
  void ApplySettings(TSplash* splash = nullptr);
  // Stores the window's and the map's state and saves the settings file. Runs once.
  void Teardown();

  // Selects the site named `name` and connects it (as a double click on its row). False when the
  // fleet has no such site.
  bool ConnectSite(const QString& name);
  // Brings the window back from the tray or from minimised, to the front.
  void Restore();

  TMainCore& Core() { return core_; }
  QTreeView* List() const { return list_; }
  TSiteListModel* ListModel() const { return model_; }
  TMapWidget* MapView() const { return map_; }
  QSplitter* Splitter() const { return splitter_; }
  TBalloon* Balloon() const { return balloon_; }
  QLabel* BalloonName() const { return balloonName_; }
  QLabel* BalloonView() const { return balloonView_; }
  QLabel* BalloonConnect() const { return balloonConnect_; }
  TAudioManagerForm* AudioManagerWindow() const { return audio_.get(); }
  QSystemTrayIcon* Tray() const { return tray_; }
  QAction* Action(const QString& name) const;
  // The device window of a site; null before it was opened.
  TDeviceForm* DeviceWindow(const TDev* dev) const;
  QString StatusText() const;

  // How the settings dialog runs; a modal TSettingsForm by default. Returns the accepted record,
  // or nothing when cancelled.
  using SettingsDialog = std::function<std::optional<TConfigData>(QWidget*, const TConfigData&)>;
  void SetSettingsDialog(SettingsDialog dialog) { settingsDialog_ = std::move(dialog); }

 public Q_SLOTS:
  void RunSettings();

 Q_SIGNALS:
  // The window was closed (Exit): the program ends.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateActions();
  // A command named `name` (its object name), owned by the window and found again by Action.
  QAction* AddAction(const char* name, const QIcon& icon, const QString& text);
  void CreateMenus();
  void CreateTray();
  void CreateBalloon();
  void UpdateActions();
  void ApplyLayout();
  // The list's width that shows all its columns whole.
  int ColumnsWidth() const;
  void ShowStatus(const QString& text);
  void OnDirectoryFailed(const QString& reason);
  void OnItemEnter(TMapItem* item, int x, int y);
  void OnItemClick(TMapItem* item);
  void OnListClicked(const QModelIndex& index);
  void OnSelectionChanged(int row);
  void OnBalloonLink(const QString& link);
  // The core wants a site's window: made on first demand, shown and brought to the front.
  void ShowDeviceWindow(TDeviceSession* session);
  TDeviceForm* MakeDeviceWindow(TDeviceSession* session);
  // The core releases its sessions: every device window retires.
  void RetireDeviceWindows();
  // The history window of a site (a window of its own each time), on `frequencyKHz` or, with 0,
  // on a frequency the user picks.
  void OpenHistory(TDev* dev, int frequencyKHz);
  // A desktop notification of a raised or cleared alarm (when the settings allow them), in the
  // tray or on the status bar when the desktop has no notification service.
  void NotifyAlarm(TDev* dev, const TAlarmEvent& event);

  TMainCore core_;
  QString confFolder_;
  // By session; a window deletes itself when it retires.
  std::unordered_map<const TDeviceSession*, TDeviceForm*> windows_;
  std::unique_ptr<TAudioManagerForm> audio_;
  QSplitter* splitter_ = nullptr;
  QTreeView* list_ = nullptr;
  TSiteListModel* model_ = nullptr;
  TMapWidget* map_ = nullptr;
  QLabel* panels_[3] = {};
  TBalloon* balloon_ = nullptr;
  QLabel* balloonName_ = nullptr;
  QLabel* balloonView_ = nullptr;
  QLabel* balloonConnect_ = nullptr;
  TDev* balloonDev_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  TDesktopNotifier* notifier_ = nullptr;  // made at the first notice
  QTimer trayBlink_;
  int trayPhase_ = 0;
  QIcon trayIcons_[2];
  QHash<QString, QAction*> actions_;
  SettingsDialog settingsDialog_;
  bool tornDown_ = false;
  bool built_ = false;
};

}  // namespace qv
