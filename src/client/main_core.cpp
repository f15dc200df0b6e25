/*
 * Keeps the main window's model: the constructor ties the settings writer, directory watcher and
 * relay to this object, and Build routes the registry's add, remove and status callbacks to
 * OnNotify and OnStatus. Each delivered directory goes through RebuildDevices, which releases the
 * sessions, refills the registry, whose notifications fill rows_, and sorts once. Sessions are
 * made on demand by Session, keyed by device pointer, each with a supervisor and with its core's
 * connect and settings signals routed back here. Site commands look device pointers up in the
 * registry or the session map before acting.
 */
#include "client/main_core.h"

#include <QDir>
#include <algorithm>

#include "client/frame_texts.h"
#include "client/translation.h"
#include "devicewin/device_session.h"
#include "fleet/group_device.h"
#include "fleet/map/device_markers.h"
#include "fleet/map/map_items.h"
#include "fleet/map/map_pack.h"
#include "fleet/pack/pack_status_text.h"
#include "settings/config_store.h"
#include "supervise/alarm_list_text.h"

namespace qv {

TMainCore::TMainCore(const QString& confFolder, QObject* parent)
    : QObject(parent),
      folder_(confFolder),
      config_(DefaultConfig()),
      writer_(QDir(confFolder).filePath(QStringLiteral("qv7300cl.ini"))),
      watcher_(QDir(confFolder).filePath(QStringLiteral("directory.json"))),
      audio_(std::make_unique<TAudioManager>()) {
  audio_->SetPlaylistPath(QDir(confFolder).filePath(QStringLiteral("listen.m3u")));
  // A failed save reaches the window only as translated text.
  connect(&writer_, &TSettingsWriter::Failed, this,
          [this](const TSaveError& error) { Q_EMIT SaveFailed(SaveErrorMessage(error)); });
  connect(audio_.get(), &TAudioManager::SettingsRequested, this, &TMainCore::OpenSettings);
  // The rebuild runs before DirectoryApplied is emitted, so listeners already see the new rows and
  // markers.
  connect(&watcher_, &TDirectoryWatcher::DirectoryLoaded, this,
          [this](std::shared_ptr<const TDeviceDirectory> directory) {
            RebuildDevices(std::move(directory));
            Q_EMIT DirectoryApplied();
          });
  connect(&watcher_, &TDirectoryWatcher::LoadFailed, this, [this](const TDirectoryIssue& error) {
    // The issue builds its text with the function it is given, here Translate.
    Q_EMIT DirectoryFailed(error.Text([](const char* text) { return Translate(text); }));
  });
}

TMainCore::~TMainCore() {
  // The views over this object go after it; they hear nothing of the release.
  blockSignals(true);
  audio_->blockSignals(true);
  // The relay lets go of its device before the registry is cleared below, since the device it
  // follows is one of the registry's objects.
  audio_->SwitchDevice(nullptr);
  // Dropping the notify callback first keeps Clear from calling OnNotify while rows and markers
  // are being torn down.
  registry_.OnNotify = nullptr;
  // Sessions are retired and freed while their device objects still exist; the registry is cleared
  // only after them.
  for (auto& [dev, session] : sessions_) session->Retire();
  sessions_.clear();
  registry_.Clear();
  // Detaching the item source and nulling markers_ together keeps MarkerOf and OnStatus from
  // reaching the adaptor afterwards.
  map_.SetItemSource(nullptr);
  markers_ = nullptr;
}

QString TMainCore::SettingsPath() const { return writer_.Path(); }

QString TMainCore::PackPath() const { return QDir(folder_).filePath(QStringLiteral("main.pck")); }

std::optional<QString> TMainCore::Build() {
  registry_.SetSilent(false);
  // From here on, every registry addition or removal keeps rows_ in step through OnNotify.
  registry_.OnNotify = [this](TDevManager* registry, TDev* dev, int added) {
    OnNotify(registry, dev, added);
  };
  registry_.SetDefaultStatusHandler(this, &TMainCore::OnStatus);
  // The adaptor makes one marker per registry device; markers_ keeps a plain pointer because the
  // map takes ownership.
  auto markers = std::make_unique<TDeviceManagerAdaptor>(
      registry_, [](TDev* dev) -> std::unique_ptr<TMapItem> { return MakeDeviceMarker(dev); });
  markers_ = markers.get();
  map_.SetItemSource(std::move(markers));
  map_.ItemsMovable = false;
  const TMapPicture picture = LoadMapPicture(PackPath());
  // A bitmap is loaded whenever one came back, even with a failed status, so the map can show
  // while the error is returned.
  if (!picture.Bitmap.isEmpty()) map_.LoadImage(picture.Bitmap);
  if (picture.Status != PackStatus::Ok) return Translate(PackStatusText(picture.Status));
  return std::nullopt;
}

void TMainCore::ApplySettings() {
  LoadConfig(config_, SettingsPath());
  map_.SetZoom(config_.MapZoom);
  map_.SetOffsetX(config_.MapScrollX);
  map_.SetOffsetY(config_.MapScrollY);
  map_.SetGray(config_.MapGrayscale);
  ApplyLayout();
  Q_EMIT CommandsChanged();
}

void TMainCore::WatchDirectory() { watcher_.Start(); }

std::optional<TSaveError> TMainCore::Teardown(const TWindowGeometry& geometry) {
  config_.MapZoom = map_.Zoom();
  config_.MapScrollX = map_.OffsetX();
  config_.MapScrollY = map_.OffsetY();
  config_.MapGrayscale = map_.Gray();
  config_.ListHeight = geometry.ListHeight;
  config_.ListWidth = geometry.ListWidth;
  config_.DeviceColumn0Width = geometry.Column0;
  config_.DeviceColumn1Width = geometry.Column1;
  config_.WindowMaximized = geometry.Maximized;
  // While maximized, the last normal size and position are kept, so the window restores to that
  // rectangle next time.
  if (!geometry.Maximized) {
    config_.WindowWidth = geometry.Width;
    config_.WindowHeight = geometry.Height;
    config_.WindowLeft = geometry.Left;
    config_.WindowTop = geometry.Top;
  }
  return writer_.SaveNow(config_);
}

void TMainCore::SaveSettings() { writer_.Save(config_); }

void TMainCore::TakeSettings(const TConfigData& config) {
  config_ = config;
  ApplyLayout();
  SaveSettings();
}

void TMainCore::ApplyLayout() {
  for (const auto& [dev, session] : sessions_) {
    session->Core().ApplyConfig(config_);
    // Supervisor finds the supervisor made in Session; the check covers a session without one.
    if (TSiteSupervisor* supervisor = Supervisor(dev)) supervisor->SetConfig(config_.Alarms);
  }
  audio_->ApplyConfig(config_);
  Q_EMIT LayoutChanged();
}

TListLayout TMainCore::ListLayout() const {
  TListLayout layout;
  layout.Column0 = config_.DeviceColumn0Width;
  layout.Column1 = config_.DeviceColumn1Width;
  layout.ListHeight = config_.ListHeight;
  layout.ListWidth = config_.ListWidth;
  // Example: a stored width of 100 is below 129, so FitColumns is set and the left list takes its
  // columns' width.
  layout.FitColumns = config_.ListWidth < kMinListSize;
  // Placement 0 gives ListAbove false and pins the unused height to 129; placement 1 gives
  // ListAbove true and pins the unused width to 129; any other value leaves Changed false.
  layout.Changed = config_.MapPlacement == 0 || config_.MapPlacement == 1;
  layout.ListAbove = config_.MapPlacement != 0;
  if (config_.MapPlacement == 0) layout.ListHeight = kMinListSize;
  if (config_.MapPlacement == 1) layout.ListWidth = kMinListSize;
  return layout;
}

void TMainCore::ReleaseSessions() {
  // Emitted first so views drop their pointers before any session is retired or freed.
  Q_EMIT SessionsReleasing();
  if (audio_->CurrentDevice()) audio_->SwitchDevice(nullptr);
  for (auto& [dev, session] : sessions_) {
    session->Retire();
    // Cutting the core's signals to this object stops a lingering session from reaching
    // AdoptSettings or OnConnectStarted.
    disconnect(&session->Core(), nullptr, this, nullptr);
    if (session->Views() == 0) continue;
    // A window still reads it (it goes once its dialogs have returned): the session goes after it.
    TDeviceSession* lingering = session.release();
    // As a child of this object, a lingering session is still freed with it if ViewsGone never
    // arrives.
    lingering->setParent(this);
    connect(lingering, &TDeviceSession::ViewsGone, lingering, &QObject::deleteLater);
  }
  sessions_.clear();
}

void TMainCore::RebuildDevices(std::shared_ptr<const TDeviceDirectory> directory) {
  ReleaseSessions();
  // Both selections are cleared before the registry, so selected_ does not outlive its device
  // object.
  map_.SelectItem(nullptr);
  SelectRow(nullptr);
  // While this flag is set, OnNotify appends rows unsorted and emits nothing; the single Sort
  // below orders them and emits RowsReset once.
  rebuilding_ = true;
  rows_.clear();
  registry_.Clear();
  // Replaced only after Clear, so the previous directory outlives the device objects built from
  // it.
  directory_ = std::move(directory);
  if (directory_) {
    for (int i = 0; i < directory_->DisplayGroupCount(); ++i) {
      AddDeviceObject(registry_, directory_->GetDisplayGroup(i));
    }
  }
  rebuilding_ = false;
  Sort();
  Q_EMIT CommandsChanged();
}

TDeviceSession* TMainCore::FindSession(const TDev* dev) const {
  const auto found = sessions_.find(dev);
  return found == sessions_.end() ? nullptr : found->second.get();
}

TSiteSupervisor* TMainCore::Supervisor(const TDev* dev) const {
  const TDeviceSession* session = FindSession(dev);
  // The supervisor is looked up among the session's direct children instead of being stored here.
  return session ? session->findChild<TSiteSupervisor*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void TMainCore::StartHistory(const QString& path) {
  history_.reset();
  historyPath_ = path;
  THistoryRecorderOptions options;
  options.Path = path;
  options.Retention = config_.History;
  history_ = std::make_unique<THistoryRecorder>(options);
  connect(history_.get(), &THistoryRecorder::fileMovedAside, this, &TMainCore::HistoryNotice);
  connect(history_.get(), &THistoryRecorder::recordingStopped, this,
          [this](const THistoryResult& reason) {
            // A replaced file's notice passes through unchanged; a stop gets a translated prefix
            // before the reason.
            Q_EMIT HistoryNotice(Translate("History recording stopped:") + u' ' + reason.Message);
          });
}

TDeviceSession* TMainCore::Session(TDev* dev) {
  // Only devices still in the registry get a session, so a pointer from a released fleet yields
  // null.
  if (!dev || registry_.IndexOf(dev) < 0) return nullptr;
  if (TDeviceSession* session = FindSession(dev)) return session;
  auto made = std::make_unique<TDeviceSession>(registry_, *dev);
  TDeviceSession* session = made.get();
  sessions_.emplace(dev, std::move(made));
  TDeviceCore& core = session->Core();
  core.ApplyConfig(config_);
  // The supervisor receives the alarm settings, recorder and history path current at this moment.
  auto* supervisor = new TSiteSupervisor(*session, config_.Alarms, history_.get(), historyPath_);
  // An alarm event first refreshes the row text and the marker label, then is passed on.
  connect(supervisor, &TSiteSupervisor::AlarmEvent, this, [this, dev](const TAlarmEvent& event) {
    ShowAlarms(dev);
    Q_EMIT AlarmEvent(dev, event);
  });
  // When one session starts connecting, OnConnectStarted disconnects and hides all the others.
  connect(&core, &TDeviceCore::ConnectStarted, this,
          [this, session] { OnConnectStarted(session); });
  // The captured core reference is used only while core exists, since a sender's connections end
  // when it is destroyed.
  connect(&core, &TDeviceCore::SettingsChanged, this,
          [this, &core] { AdoptSettings(core.WindowConfig()); });
  return session;
}

void TMainCore::OnNotify(TDevManager*, TDev* dev, int added) {
  // 1 means a device object joined and 0 that one left; any other value falls through both
  // branches.
  if (added == 1) {
    TSiteRow row{dev, dev->Group() ? dev->Group()->Name : QString(), RowStatus(dev)};
    if (rebuilding_) {
      rows_.push_back(std::move(row));
      return;
    }
    // upper_bound places a new row after equal names, matching the stable sort's order for ties.
    const auto at =
        std::upper_bound(rows_.begin(), rows_.end(), row,
                         [this](const TSiteRow& a, const TSiteRow& b) { return Less(a, b); });
    rows_.insert(at, std::move(row));
    Q_EMIT RowsReset();
    return;
  }
  if (added == 0) {
    // A leaving device that is selected is deselected first, so selected_ does not point at it
    // afterwards.
    if (selected_ == dev) SelectRow(nullptr);
    const auto at =
        std::find_if(rows_.begin(), rows_.end(), [dev](const TSiteRow& r) { return r.Dev == dev; });
    if (at == rows_.end()) return;
    rows_.erase(at);
    // During a rebuild, RowsReset is left to the Sort that follows.
    if (!rebuilding_) Q_EMIT RowsReset();
  }
}

void TMainCore::OnStatus(TDev* dev, TConnStatus) {
  ShowRowStatus(dev);
  // Before Build there is no adaptor, so only the row and the commands are refreshed.
  if (markers_) ColourDeviceMarker(*markers_, registry_, *dev);
  Q_EMIT CommandsChanged();
}

QString TMainCore::RowStatus(const TDev* dev) const {
  const QString state = Translate(ConnStatusText(dev->LastStatus()));
  const TSiteSupervisor* supervisor = Supervisor(dev);
  // With raised alarms, the row shows the alarm list combined with the state text instead of the
  // state alone.
  if (!supervisor || !supervisor->AnyRaised()) return state;
  return TranslatedAlarmList(supervisor->Raised(), state);
}

void TMainCore::ShowRowStatus(const TDev* dev) {
  const int row = RowOf(dev);
  if (row < 0) return;
  rows_[size_t(row)].Status = RowStatus(dev);
  Q_EMIT RowChanged(row);
}

void TMainCore::ShowAlarms(TDev* dev) {
  ShowRowStatus(dev);
  auto* marker = dynamic_cast<TNamedMapItem*>(MarkerOf(dev));
  const TSiteSupervisor* supervisor = Supervisor(dev);
  // The marker's label carries raised alarms as the row does, and returns to the bare site name
  // once none are raised.
  if (marker && dev->Group()) {
    const QString& name = dev->Group()->Name;
    marker->SetName(supervisor && supervisor->AnyRaised()
                        ? TranslatedAlarmList(supervisor->Raised(), name)
                        : name);
  }
}

void TMainCore::OnConnectStarted(TDeviceSession* session) {
  for (const auto& [dev, other] : sessions_) {
    if (other.get() == session) continue;
    other->Disconnect();
    Q_EMIT ViewDismissed(other.get());
  }
}

bool TMainCore::Less(const TSiteRow& a, const TSiteRow& b) const {
  const int order = a.Name.compare(b.Name, Qt::CaseInsensitive);
  // Equal names compare false both ways, so stable_sort keeps their previous order in either
  // direction.
  return descending_ ? order > 0 : order < 0;
}

void TMainCore::Sort() {
  std::stable_sort(rows_.begin(), rows_.end(),
                   [this](const TSiteRow& a, const TSiteRow& b) { return Less(a, b); });
  Q_EMIT RowsReset();
  // After reordering, the selection's new row index goes out so the view can keep it visible.
  if (selected_) Q_EMIT SelectionChanged(RowOf(selected_));
}

void TMainCore::ColumnClicked(int column) {
  // Example: at start sortColumn_ is 0, so clicking column 0 turns descending; column 1 then sorts
  // ascending, and column 1 again turns descending.
  descending_ = column == sortColumn_ ? !descending_ : false;
  sortColumn_ = column;
  Sort();
}

int TMainCore::RowOf(const TDev* dev) const {
  if (!dev) return -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].Dev == dev) return int(i);
  }
  return -1;
}

TMapItem* TMainCore::MarkerOf(const TDev* dev) const {
  if (!markers_ || !dev) return nullptr;
  return markers_->GetItem(registry_.IndexOf(dev));
}

TDev* TMainCore::DevOfMarker(const TMapItem* marker) const {
  if (!markers_ || !marker) return nullptr;
  return registry_.Items(markers_->IndexOf(marker));
}

void TMainCore::SelectRow(TDev* dev) {
  // A device no longer in the registry counts as no selection.
  if (dev && registry_.IndexOf(dev) < 0) dev = nullptr;
  const bool changed = dev != selected_;
  selected_ = dev;
  // The marker is reselected even when the row was already selected; a null selection leaves the
  // map's own selection alone.
  if (dev) map_.SelectItem(MarkerOf(dev));
  if (changed) {
    Q_EMIT SelectionChanged(RowOf(dev));
    Q_EMIT CommandsChanged();
  }
}

void TMainCore::OpenSite(TDev* dev) {
  if (TDeviceSession* session = Session(dev)) Q_EMIT ViewWanted(session);
}

void TMainCore::ConnectSite(TDev* dev) {
  TDeviceSession* session = Session(dev);
  // An already connected site is left alone; otherwise its window is requested before the connect
  // procedure starts.
  if (!session || session->Connected()) return;
  Q_EMIT ViewWanted(session);
  session->Connect();
}

void TMainCore::DisconnectSite(TDev* dev) {
  // FindSession is used so that disconnecting never creates a session.
  if (TDeviceSession* session = FindSession(dev)) session->Disconnect();
}

void TMainCore::Connect() { BalloonConnect(selected_); }

void TMainCore::View() { OpenSite(selected_); }

void TMainCore::Locate() {
  TMapItem* marker = MarkerOf(selected_);
  if (!marker) return;
  map_.CenterOn(marker);
  map_.SelectItem(marker);
}

void TMainCore::ZoomIn() {
  // Bounds are not checked here; CanZoomIn and CanZoomOut disable the commands at the map's
  // limits.
  map_.SetZoom(map_.Zoom() + kZoomStep);
  Q_EMIT CommandsChanged();
}

void TMainCore::ZoomOut() {
  map_.SetZoom(map_.Zoom() - kZoomStep);
  Q_EMIT CommandsChanged();
}

void TMainCore::Zoom100() {
  map_.SetZoom(100);
  Q_EMIT CommandsChanged();
}

void TMainCore::ToggleGray() {
  map_.SetGray(!map_.Gray());
  Q_EMIT CommandsChanged();
}

void TMainCore::RowActivated(TDev* dev) {
  SelectRow(dev);
  // An inactive device leaves nothing selected, and nothing is opened.
  if (!selected_) return;
  OpenSite(selected_);
  ConnectSite(selected_);
}

void TMainCore::BalloonConnect(TDev* dev) {
  if (!dev || registry_.IndexOf(dev) < 0) return;
  // The balloon's single link toggles: a connected site is disconnected, any other site is
  // connected.
  if (dev->IsConnected()) {
    DisconnectSite(dev);
    return;
  }
  ConnectSite(dev);
}

void TMainCore::BalloonView(TDev* dev) { OpenSite(dev); }

TCommandFace TMainCore::ConnectFace() const {
  TCommandFace face;
  face.Enabled = selected_ != nullptr;
  // Enabled follows the selection, while Alternate and the caption follow that site's connection.
  face.Alternate = selected_ && selected_->IsConnected();
  face.Caption = face.Alternate ? Translate("Disconnect Device") : Translate("Connect Device");
  face.Hint = face.Caption;
  return face;
}

TCommandFace TMainCore::GrayFace() const {
  TCommandFace face;
  face.Enabled = true;
  face.Alternate = map_.Gray();
  face.Caption = face.Alternate ? Translate("Color Map") : Translate("Grayscale Map");
  face.Hint = face.Caption;
  return face;
}

QString TMainCore::BalloonConnectText(const TDev* dev) const {
  return dev && dev->IsConnected() ? Translate("Disconnect") : Translate("Connect");
}

void TMainCore::ShowOnMap(TDev* dev) {
  TMapItem* marker = MarkerOf(dev);
  if (!marker) return;
  map_.SelectItem(marker);
  map_.CenterOn(marker);
  Q_EMIT BringToFront();
}

void TMainCore::Listen(TDev* dev) {
  if (!dev || registry_.IndexOf(dev) < 0) return;
  // ListenStarted goes out before the switch, so the relay's window is shown as the relay changes
  // site.
  Q_EMIT ListenStarted(dev);
  audio_->SwitchDevice(dev);
}

void TMainCore::AdoptSettings(const TConfigData& config) {
  config_ = config;
  // The record is saved first, then pushed to every session, including the one it came from.
  SaveSettings();
  ApplyLayout();
}

}  // namespace qv
