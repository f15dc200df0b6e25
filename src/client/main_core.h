// The main window's logic: the fleet's device objects (one per site of the directory), the rows of
// the site list in their sorted order, the map with one marker per site, the settings record and
// its file, the commands with their enabled states and captions, and the answers to the device
// windows' requests. At most one site is connected: connecting one disconnects the others and
// closes their windows. The window shows what this object reports and forwards the user's
// actions; windows themselves come from the factory it is given. User-interface thread only.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "devicewin/device_window.h"
#include "fleet/device_directory.h"
#include "fleet/map/map_view.h"
#include "link/dev_manager.h"
#include "settings/config_data.h"
#include "settings/config_store.h"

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
  int Column0 = 0;     // pixels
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

  using WindowFactory = std::function<std::unique_ptr<IDeviceWindow>(TDev* dev)>;

  // Files in `confFolder`: qv7300cl.ini (settings) and main.pck (the map's pack).
  explicit TMainCore(const QString& confFolder, QObject* parent = nullptr);
  // Releases every device object with its window and connection.
  ~TMainCore() override;

  // Registry, markers and map; the map picture from the pack (an empty pack is written when there
  // is none). Returns the English reason when the pack could not be read or written.
  std::optional<QString> Build(WindowFactory factory);
  // Loads the settings file into the record and applies the map's part of it.
  void ApplySettings();
  // Stores the map's and the window's state and saves the settings file.
  std::optional<TSaveError> Teardown(const TWindowGeometry& geometry);

  // A directory was delivered: the previous device objects, rows and markers are released and
  // one of each is made per site of `directory` (null: none).
  void RebuildDevices(std::shared_ptr<const TDeviceDirectory> directory);

  TDevManager& Registry() { return registry_; }
  TMap& Map() { return map_; }
  TConfigData& Config() { return config_; }
  const TConfigData& Config() const { return config_; }
  QString SettingsPath() const;
  QString PackPath() const;
  // The settings record's list layout (column widths, placement, sizes).
  TListLayout ListLayout() const;
  // Saves the settings record; the reason when the file could not be written.
  std::optional<TSaveError> SaveSettings();
  // Takes an edited settings record (the settings dialog's OK), applies it as ApplyLayout does and
  // saves it.
  std::optional<TSaveError> TakeSettings(const TConfigData& config);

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
  void Connect();
  void View();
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

  // A request of a device window or the audio manager window (codes as TDeviceRequest).
  // `settings` is the window's record for request 2.
  void HandleRequest(TDev* dev, int code, const TConfigData* settings = nullptr);

  // Shows and brings up a site's window, made on demand.
  void ShowWindow(TDev* dev);

 Q_SIGNALS:
  // The device objects are about to be released (a new directory); nothing may keep them.
  void DevicesReleasing();
  // The rows were replaced (rebuild or sorting).
  void RowsReset();
  // The state text of the row at `row` changed.
  void RowChanged(int row);
  // The selection changed (the row to make visible, -1 for none).
  void SelectionChanged(int row);
  // The settings record was applied (ApplySettings, request 2, settings dialog): the list layout
  // and the audio manager follow it.
  void LayoutChanged();
  // Requests the window answers: come to the front, open the settings dialog, listen to `dev`.
  void BringToFront();
  void OpenSettings();
  void Listen(TDev* dev);
  // A settings file could not be written; the translated message.
  void SaveFailed(const QString& message);

 private:
  void OnNotify(TDevManager* registry, TDev* dev, int added);
  void OnStatus(TDev* dev, TConnStatus status);
  void OnAction(TDev* dev, TdAction action);
  // Gives the record to every device window and announces LayoutChanged.
  void ApplyLayout();
  void Sort();
  bool Less(const TSiteRow& a, const TSiteRow& b) const;
  IDeviceWindow* WindowOf(TDev* dev) const;
  void ReportSave(const std::optional<TSaveError>& error);

  QString folder_;
  TConfigData config_;
  WindowFactory factory_;
  std::shared_ptr<const TDeviceDirectory> directory_;  // outlives the device objects
  TDevManager registry_;  // cleared first by the destructor, with the windows
  TMap map_;
  TDeviceManagerAdaptor* markers_ = nullptr;  // owned by map_
  std::vector<TSiteRow> rows_;
  int sortColumn_ = 0;
  bool descending_ = false;
  bool rebuilding_ = false;
  TDev* selected_ = nullptr;
};

}  // namespace qv
