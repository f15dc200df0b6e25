// The main window's logic and the owner of everything that runs: the fleet's device objects (one
// per site of the directory) with each opened site's session, the audio relay's logic, the
// directory watcher, the rows of the site list in their sorted order, the map with one marker per
// site, the settings record and its file, and the commands with their enabled states and
// captions. At most one site is connected: a session that starts connecting cancels every other
// site's connect procedure and hides its window. Windows are views: they attach to a session
// this object owns and are told through signals when to show, hide or let go of it.
// User-interface thread only.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "audio/audio_manager.h"
#include "devicewin/device_session.h"
#include "fleet/device_directory.h"
#include "fleet/directory_watcher.h"
#include "fleet/map/map_view.h"
#include "history/history_recorder.h"
#include "link/dev_manager.h"
#include "settings/config_data.h"
#include "settings/config_store.h"
#include "settings/settings_writer.h"
#include "supervise/site_supervisor.h"

namespace qv {

class TDeviceManagerAdaptor;

// One row of the site list: the site's device object, its name and its translated state.
struct TSiteRow {
  TDev* Dev = nullptr;
  QString Name;
  QString Status;
};

// Caption, hint and look of a command whose face changes with the state.
struct TCommandFace {
  bool Enabled = false;
  bool Alternate = false;  // disconnect icon for Connect, colour icon for Grayscale Map
  QString Caption;
  QString Hint;
};

// Where the site list sits: 0 left of the map, 1 above it.
struct TListLayout {
  bool ListAbove = true;
  int ListHeight = 0;  // pixels, with the list above
  int ListWidth = 0;   // pixels, with the list at the left
  // The list at the left has no width of its own yet (the stored width is below the list's
  // minimum, as that of the default record): it takes the width its columns need.
  bool FitColumns = false;
  int Column0 = 0;  // pixels
  int Column1 = 0;
  bool Changed = false;  // false: a placement value other than 0 and 1 leaves the arrangement
};

// The main window's size and place as Teardown stores them.
struct TWindowGeometry {
  bool Maximized = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;  // client pixels
  int Height = 0;
  int ListHeight = 0;
  int ListWidth = 0;
  int Column0 = 0;
  int Column1 = 0;
};

class TMainCore : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinListSize = 129;  // pixels, either way
  static constexpr int kZoomStep = 10;      // percent

  // Files in `confFolder`: qv7300cl.ini (settings), main.pck (the map's pack), directory.json
  // (the fleet) and listen.m3u (the relay's play list).
  explicit TMainCore(const QString& confFolder, QObject* parent = nullptr);
  // Releases the relay, every session and every device object with its connection.
  ~TMainCore() override;

  // Registry, markers and map; the map picture from the pack (an empty pack is written when there
  // is none). Returns the translated reason when the pack could not be read or written.
  std::optional<QString> Build();
  // Loads the settings file into the record and applies the map's part of it.
  void ApplySettings();
  // Stores the map's and the window's state and saves the settings file before it returns.
  std::optional<TSaveError> Teardown(const TWindowGeometry& geometry);

  // Loads the directory file and follows its changes (RebuildDevices, or DirectoryFailed).
  void WatchDirectory();
  // A directory was delivered: SessionsReleasing is announced, then the previous sessions, device
  // objects, rows and markers are released and one device object, row and marker is made per site
  // of `directory` (null: none).
  void RebuildDevices(std::shared_ptr<const TDeviceDirectory> directory);

  TDevManager& Registry() { return registry_; }
  // The session of a site of the fleet, made on first use; null for anything else.
  TDeviceSession* Session(TDev* dev);
  // The session of a site when it was made already; null otherwise.
  TDeviceSession* FindSession(const TDev* dev) const;
  // The alarms and history of a site's session; null without a session.
  TSiteSupervisor* Supervisor(const TDev* dev) const;
  // Records every session's frames and alarm events into the history file at `path` from now
  // on (sessions made before keep their own choice), keeping rows as long as the settings
  // record says at this call; failures arrive as HistoryNotice.
  void StartHistory(const QString& path);
  // The history file in use; empty before StartHistory.
  QString HistoryPath() const { return historyPath_; }
  TAudioManager& AudioManager() { return *audio_; }
  TDirectoryWatcher& Watcher() { return watcher_; }
  TMap& Map() { return map_; }
  TConfigData& Config() { return config_; }
  const TConfigData& Config() const { return config_; }
  QString SettingsPath() const;
  QString PackPath() const;
  // The settings record's list layout (column widths, placement, sizes).
  TListLayout ListLayout() const;
  // Saves the settings record on the settings writer's thread; a failure is announced as
  // SaveFailed (once for a run of failing saves).
  void SaveSettings();
  // Takes an edited settings record (the settings dialog's OK), applies it as ApplyLayout does and
  // saves it as SaveSettings does.
  void TakeSettings(const TConfigData& config);

  // Rows in the order shown: by site name without regard to case, ascending or descending.
  const std::vector<TSiteRow>& Rows() const { return rows_; }
  int RowOf(const TDev* dev) const;
  // A click on a column header: the column clicked last flips the direction, another column
  // sorts ascending. Every column sorts by site name. Column 0 counts as clicked at the start.
  void ColumnClicked(int column);
  bool Descending() const { return descending_; }

  // The selected row's device object (null: none); selecting selects its marker as well.
  void SelectRow(TDev* dev);
  TDev* Selected() const { return selected_; }
  // The marker of a device object's site; null without one.
  TMapItem* MarkerOf(const TDev* dev) const;
  // The device object of a marker; null for anything else.
  TDev* DevOfMarker(const TMapItem* marker) const;

  // Commands. Connect: disconnects the selected site when connected, otherwise shows its window
  // and connects. View: shows the selected site's window. Locate: centres the map on its marker.
  // The same for any site of the fleet: OpenSite shows its window, ConnectSite connects it as the
  // Connect command does, DisconnectSite ends its connect procedure or connection.
  void Connect();
  void View();
  void OpenSite(TDev* dev);
  void ConnectSite(TDev* dev);
  void DisconnectSite(TDev* dev);
  void Locate();
  void ZoomIn();
  void ZoomOut();
  void Zoom100();
  void ToggleGray();
  // A double click on a row: View, then Connect when not connected.
  void RowActivated(TDev* dev);
  // The balloon's links: Connect (or Disconnect) and View.
  void BalloonConnect(TDev* dev);
  void BalloonView(TDev* dev);

  TCommandFace ConnectFace() const;
  TCommandFace GrayFace() const;
  bool CanView() const { return selected_ != nullptr; }
  bool CanZoomIn() const { return map_.Zoom() < TMap::kMaxZoom; }
  bool CanZoomOut() const { return map_.Zoom() > TMap::kMinZoom; }
  // "Connect" or "Disconnect" for the balloon's link, translated.
  QString BalloonConnectText(const TDev* dev) const;

  // A device window's "View Map": selects and centres the site's marker and brings the main
  // window to the front.
  void ShowOnMap(TDev* dev);
  // A device window's "Listen": the relay follows the site.
  void Listen(TDev* dev);
  // A session's window changed its settings copy: it becomes the program's record, is saved and
  // applied to every session.
  void AdoptSettings(const TConfigData& config);

 Q_SIGNALS:
  // The sessions and device objects are about to be released (a new directory): views let go of
  // every session and device object now.
  void SessionsReleasing();
  // A site's window is to be shown and brought to the front (made on demand by the view).
  void ViewWanted(qv::TDeviceSession* session);
  // A site's window is to be hidden (another site is connecting); its session goes on.
  void ViewDismissed(qv::TDeviceSession* session);
  // A directory was applied (RebuildDevices from the watcher).
  void DirectoryApplied();
  // The directory file could not be loaded; the fleet stays as it was. The English reason.
  void DirectoryFailed(const QString& reason);
  // The commands' enabled states or faces may have changed.
  void CommandsChanged();
  // The rows were replaced (rebuild or sorting).
  void RowsReset();
  // The state text of the row at `row` changed.
  void RowChanged(int row);
  // The selection changed (the row to make visible, -1 for none).
  void SelectionChanged(int row);
  // The settings record was applied (ApplySettings, request 2, settings dialog): the list layout
  // and the audio manager follow it.
  void LayoutChanged();
  // Requests the window answers: come to the front, open the settings dialog (the relay's
  // "Settings"), show the relay's window (Listen).
  void BringToFront();
  void OpenSettings();
  void ListenStarted(qv::TDev* dev);
  // The settings file could not be written (by SaveSettings); the translated message.
  void SaveFailed(const QString& message);
  // A site's alarm was raised, cleared or acknowledged, or the site was found busy.
  void AlarmEvent(qv::TDev* dev, const qv::TAlarmEvent& event);
  // The history file was replaced or recording stopped; the message for the status bar.
  void HistoryNotice(const QString& message);

 private:
  void OnNotify(TDevManager* registry, TDev* dev, int added);
  void OnStatus(TDev* dev, TConnStatus status);
  // Another site is connecting: every other session's connect procedure ends, its window hides.
  void OnConnectStarted(TDeviceSession* session);
  // Gives the record to every session and announces LayoutChanged.
  void ApplyLayout();
  void Sort();
  bool Less(const TSiteRow& a, const TSiteRow& b) const;
  void ReleaseSessions();
  // The row's state text and the marker's label: the connection state, and the alarms raised.
  QString RowStatus(const TDev* dev) const;
  void ShowRowStatus(const TDev* dev);
  void ShowAlarms(TDev* dev);

  QString folder_;
  TConfigData config_;
  TSettingsWriter writer_;  // of SettingsPath()
  TDirectoryWatcher watcher_;
  std::shared_ptr<const TDeviceDirectory> directory_;  // outlives the device objects
  TDevManager registry_;  // cleared by the destructor after the sessions and the relay
  QString historyPath_;
  std::unique_ptr<THistoryRecorder> history_;  // outlives the sessions
  std::unordered_map<const TDev*, std::unique_ptr<TDeviceSession>> sessions_;
  std::unique_ptr<TAudioManager> audio_;
  TMap map_;
  TDeviceManagerAdaptor* markers_ = nullptr;  // owned by map_
  std::vector<TSiteRow> rows_;
  int sortColumn_ = 0;
  bool descending_ = false;
  bool rebuilding_ = false;
  TDev* selected_ = nullptr;
};

}  // namespace qv
