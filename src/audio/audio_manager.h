// The relay's control logic behind the audio manager window: owns the program's one TAudioProxy,
// follows the device chosen for listening, writes the play list file, starts the media player,
// and keeps what the window shows (status, current device, links, information lines, whether
// "Open Player" is enabled) as state, announced by Changed().
//
// Owner thread only (the user-interface thread). Nothing here blocks it: switching devices waits
// for the relay with timers, and the file-association query runs on a thread of its own.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/audio_proxy.h"
#include "audio/listen_source.h"
#include "audio/player_launch.h"
#include "link/dev.h"
#include "settings/config_data.h"

namespace qv {

class TAudioManager : public QObject {
  Q_OBJECT

 public:
  // Pause between repeated Disconnect / Connect calls while switching, ms.
  static constexpr int kRetryMs = 500;

  explicit TAudioManager(TConnFactory upstreamFactory = TServTCPfun::DefaultFactory(),
                         QObject* parent = nullptr);
  // Stops relaying (without waiting) and waits for a running association query.
  ~TAudioManager() override;

  // Relays the audio of `dev`, or stops (nullptr). Returns at once; the switch completes through
  // the relay's events and a 500 ms timer. A new call supersedes one still under way.
  void SwitchDevice(TDev* dev);
  // Moves the relay to a new stream port (restarting it for the current device) when the port
  // changed; keeps a copy of the settings in every case.
  void ApplyConfig(const TConfigData& config);
  // "Open Player": the default application for the play list, or the chosen player program.
  void StartPlayer();
  // "Settings": announces SettingsRequested.
  void OpenSettings();

  // Set-up, before the first SwitchDevice. The lookup defaults to DirectoryListenSource.
  void SetSourceLookup(TListenSourceLookup lookup) { lookup_ = std::move(lookup); }
  // Default: listen.m3u in ConfigFolder().
  void SetPlaylistPath(const QString& path) { playlistPath_ = path; }
  // Starts the chosen player.
  void SetProcessStarter(TProcessStarter starter) { starter_ = std::move(starter); }
  // Runs xdg-open for the default player and learns from its exit status whether it failed.
  void SetWatchedStarter(TWatchedStarter starter) { watchedStarter_ = std::move(starter); }
  void SetAssociationQuery(TAssociationQuery query) { association_ = std::move(query); }

  // What the window shows.
  QString StatusText() const { return status_; }
  QString DeviceText() const { return deviceText_; }
  QString LinksText() const { return links_; }
  const QStringList& InfoLines() const { return info_; }
  bool ListenEnabled() const { return listenEnabled_; }
  // True while SwitchDevice still waits for the relay.
  bool Switching() const { return phase_ != Phase::Idle; }

  TDev* CurrentDevice() const { return current_; }
  QString FrequencyText() const { return frequency_; }
  QString PsName() const { return ps_; }
  // The stream title for players: the group name, " - FREQ: " and the frequency text, " - PS: "
  // and the PS name (each part only when known); empty without a device.
  QString Title() const;
  QString PlaylistPath() const { return playlistPath_; }
  const TConfigData& Config() const { return config_; }
  TAudioProxy& Proxy() { return proxy_; }

 Q_SIGNALS:
  void Changed();
  // The user asked for the settings dialog.
  void SettingsRequested();
  // The play list file could not be written; the relay was not started.
  void ErrorRaised(const QString& message);

 private Q_SLOTS:
  void Check();
  void Tick();
  void AssociationReady();

 private:
  enum class Phase { Idle, WaitStopped, WaitConnected };

  void Proceed();
  void OnRelayEvent(const TProxyEvent& e);
  void OnDeviceAction(TDev* dev, TdAction action);
  void OnDevicePackets(TDev* dev, const TChangeArray& packets, int count);
  void AddInfo(const QString& line);
  void LaunchDone(TLaunchResult result);
  void JoinAssociation();

  TAudioProxy proxy_;
  TDev* current_ = nullptr;
  QString groupName_;
  QString frequency_;
  QString ps_;
  bool stopSignal_ = false;
  Phase phase_ = Phase::Idle;
  QTimer timer_;
  bool checkPending_ = false;
  TConfigData config_;
  TListenSourceLookup lookup_ = DirectoryListenSource;
  QString playlistPath_;
  TProcessStarter starter_ = StartDetached;
  TWatchedStarter watchedStarter_ = StartWatched;
  TAssociationQuery association_ = FileAssociation;

  QString status_;
  QString deviceText_;
  QString links_;
  QStringList info_;
  bool listenEnabled_ = false;

  std::thread associationThread_;
  std::mutex associationMutex_;
  std::optional<TFileAssociation> associationResult_;  // guarded by association_mutex_
};

}  // namespace qv
