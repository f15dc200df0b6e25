/*
 * Switches the listening relay between devices in phases. SwitchDevice disconnects and waits in
 * WaitStopped until the relay reports disconnected. Proceed then looks up the source, writes the
 * play list and connects. WaitConnected lasts until the relay connects, fails to connect, or sends
 * a stop state. While waiting, a 500 ms timer repeats Disconnect or Connect, and relay events
 * queue a Check so that waits end promptly. Device packets keep the frequency and PS for the
 * stream title. The default player is found by a query on its own thread, which answers through a
 * queued call.
 */
#include "audio/audio_manager.h"

#include <QDir>
#include <cstring>

#include "audio/icy_bytes.h"
#include "client/translation.h"
#include "desktop/program_folder.h"
#include "link/messages.h"
#include "settings/atomic_file.h"

namespace qv {

TAudioManager::TAudioManager(TConnFactory upstreamFactory, QObject* parent)
    : QObject(parent), proxy_(std::move(upstreamFactory)) {
  proxy_.OnEvent = [this](const TProxyEvent& e) { OnRelayEvent(e); };
  proxy_.OnTitle = [this] { return Title(); };
  proxy_.Path = QStringLiteral("/QV7300");
  config_.StreamPort = 0;  // the first ApplyConfig always moves the relay to the configured port
  playlistPath_ = QDir(ConfigFolder()).filePath(QStringLiteral("listen.m3u"));
  timer_.setInterval(kRetryMs);
  connect(&timer_, &QTimer::timeout, this, &TAudioManager::Tick);
  status_ = Translate("Status:");
  deviceText_ = Translate("Current Device:");
}

TAudioManager::~TAudioManager() {
  timer_.stop();
  if (current_) {
    // The same Toggle calls that attached the handlers in SwitchDevice detach them here.
    current_->ToggleActionHandler(this, &TAudioManager::OnDeviceAction);
    current_->TogglePacketHandler(this, &TAudioManager::OnDevicePackets);
    current_ = nullptr;
  }
  // The callbacks are cleared before Disconnect, so events raised while stopping do not reach
  // OnRelayEvent during destruction.
  proxy_.OnEvent = nullptr;
  proxy_.OnTitle = nullptr;
  proxy_.Disconnect();
  // Waits for the association thread, which captured this.
  JoinAssociation();
}

QString TAudioManager::Title() const {
  if (!current_) return {};
  QString title = groupName_;
  // For example, group "Site A", frequency "98.50 MHz" and PS "RADIO" give "Site A - FREQ: 98.50
  // MHz - PS: RADIO".
  if (!frequency_.isEmpty()) title += QStringLiteral(" - FREQ: ") + frequency_;
  if (!ps_.isEmpty()) title += QStringLiteral(" - PS: ") + ps_;
  return title;
}

void TAudioManager::SwitchDevice(TDev* dev) {
  timer_.stop();
  phase_ = Phase::Idle;
  info_.clear();
  links_.clear();
  if (current_) {
    current_->ToggleActionHandler(this, &TAudioManager::OnDeviceAction);
    current_->TogglePacketHandler(this, &TAudioManager::OnDevicePackets);
  }
  current_ = dev;
  if (current_) {
    current_->ToggleActionHandler(this, &TAudioManager::OnDeviceAction);
    current_->TogglePacketHandler(this, &TAudioManager::OnDevicePackets);
  }
  // Listening stays disabled until the relay reports peActive again.
  listenEnabled_ = false;
  proxy_.Disconnect();
  if (current_) {
    // Proceed runs only once the relay reports disconnected. Check runs now in case it already is.
    phase_ = Phase::WaitStopped;
    timer_.start();
    Check();
  } else {
    frequency_.clear();
    ps_.clear();
    groupName_.clear();
    deviceText_ = Translate("Current Device:");
  }
  Q_EMIT Changed();
}

void TAudioManager::Tick() {
  // Repeats Disconnect every tick until the relay reports disconnected.
  if (phase_ == Phase::WaitStopped && proxy_.LastState() != stDisconnected) proxy_.Disconnect();
  if (phase_ == Phase::WaitConnected) {
    const TConnStatus s = proxy_.LastState();
    // Connect is retried only while no final state has been seen and no stop state was reported.
    if (s != stConnected && s != stAlreadyConnected && s != stUnableToConnect && !stopSignal_)
      proxy_.Connect();
  }
  Check();
}

void TAudioManager::Check() {
  checkPending_ = false;
  const TConnStatus s = proxy_.LastState();
  if (phase_ == Phase::WaitStopped && s == stDisconnected) {
    Proceed();
  } else if (phase_ == Phase::WaitConnected && (s == stConnected || s == stAlreadyConnected ||
                                                s == stUnableToConnect || stopSignal_)) {
    phase_ = Phase::Idle;
    stopSignal_ = false;
    timer_.stop();
  }
}

void TAudioManager::Proceed() {
  phase_ = Phase::Idle;
  timer_.stop();
  const std::optional<TListenSource> source =
      lookup_ && current_ ? lookup_(*current_) : std::nullopt;
  if (!source) return;
  proxy_.Host = source->Host;
  proxy_.Port = source->Port;
  groupName_ = source->GroupName;
  deviceText_ = Translate("Current Device: ") + groupName_;
  Q_EMIT Changed();
  // The play list is written before connecting. If writing fails, the relay stays unconnected and
  // the error goes to the info lines and ErrorRaised.
  if (const auto error = WriteFileAtomically(playlistPath_, proxy_.BuildPlaylist().toLatin1())) {
    const QString message =
        Translate("Cannot write the play list %1: %2")
            .arg(error->Path, QString::fromLocal8Bit(std::strerror(error->Errno)));
    AddInfo(message);
    Q_EMIT ErrorRaised(message);
    return;
  }
  stopSignal_ = false;
  proxy_.Connect();
  phase_ = Phase::WaitConnected;
  timer_.start();
}

void TAudioManager::OnRelayEvent(const TProxyEvent& e) {
  switch (e.Code) {
    case peActive:
      listenEnabled_ = true;
      Q_EMIT Changed();
      StartPlayer();
      break;
    case peState: {
      const auto s = TConnStatus(e.Number);
      if (s == stConnected) {
        status_ = Translate("Status: Connected");
        links_ = proxy_.BuildLinks();
      } else if (s == stConnecting) {
        status_ = Translate("Status: Connecting");
      } else if (s >= stDisconnected && s <= stInvalidConnectionParams) {
        status_ = Translate("Status: Stopped");
        listenEnabled_ = false;
        stopSignal_ = true;
        if (s == stUnableToConnect) AddInfo(Translate("Main Stream: Unable to Connect!!!"));
      }
      Q_EMIT Changed();
      break;
    }
    case pePlayerHeader:
      e.Header->StationName = "QV7300";
      e.Header->Genre = "Monitoring";
      break;
    case pePlayerRequest:
      AddInfo(Translate("User-Agent:") + QString::fromLatin1(HeaderValue(*e.Bytes, "User-Agent:")));
      break;
    default:
      break;
  }
  // The switch's waits look at the relay's state once the event has been taken in.
  if (phase_ != Phase::Idle && !checkPending_) {
    // Only one Check is queued at a time; Check clears the flag.
    checkPending_ = true;
    QMetaObject::invokeMethod(this, "Check", Qt::QueuedConnection);
  }
}

void TAudioManager::OnDeviceAction(TDev*, TdAction action) {
  if (action != daDisconnect && action != daChangeConfig) return;
  SwitchDevice(nullptr);
  proxy_.Disconnect();
  frequency_.clear();
  Q_EMIT Changed();
}

void TAudioManager::OnDevicePackets(TDev*, const TChangeArray& packets, int count) {
  // The count is clamped to the array size, so a count that is too large or negative reads nothing
  // out of range.
  const int n = std::clamp(count, 0, int(packets.size()));
  for (int i = 0; i < n; ++i) {
    const QByteArray& p = packets[size_t(i)].Data;
    if (const auto m = msg::DecodeMeasurement(p)) {
      // Frequency10kHz × 10 gives kHz, and ÷ 1000 gives MHz, e.g. 9850 → "98.50 MHz".
      const QString text = QString::asprintf("%.2f MHz", m->Frequency10kHz * 10 / 1000.0);
      if (text != frequency_) {
        frequency_ = text;
        // A new frequency clears the PS, so a name from the previous frequency does not stay in
        // the title.
        ps_.clear();
      }
    } else if (const auto ps = msg::DecodeRdsPs(p)) {
      // At most eight bytes of the PS are kept.
      ps_ = QString::fromLatin1(ps->Ps.left(8));
    }
  }
}

void TAudioManager::AddInfo(const QString& line) {
  info_.append(line);
  Q_EMIT Changed();
}

void TAudioManager::StartPlayer() {
  if (!config_.UseDefaultPlayer) {
    const TPlayerCommand c = PlayerCommand(false, config_.PlayerPath, playlistPath_);
    LaunchDone(starter_(c.Program, c.Arguments));
    return;
  }
  // A running query is left alone; its answer will open the player.
  if (associationThread_.joinable()) return;  // a query is under way and will open the player
  // The thread gets its own copy of the query function. The answer passes through the mutex and
  // returns to this thread by a queued call to AssociationReady.
  associationThread_ = std::thread([this, query = association_] {
    TFileAssociation answer = query(QStringLiteral(".m3u"));
    {
      std::lock_guard lock(associationMutex_);
      associationResult_ = std::move(answer);
    }
    QMetaObject::invokeMethod(this, "AssociationReady", Qt::QueuedConnection);
  });
}

void TAudioManager::AssociationReady() {
  JoinAssociation();
  std::optional<TFileAssociation> answer;
  {
    std::lock_guard lock(associationMutex_);
    // swap takes the answer and leaves the shared slot empty for the next query.
    answer.swap(associationResult_);
  }
  if (!answer) return;
  // Even when no associated program is found, the user is told and xdg-open is still started.
  if (answer->Executable.isEmpty())
    AddInfo(Translate("Associated program for .m3u not found! Use External Link."));
  const TPlayerCommand c = PlayerCommand(true, {}, playlistPath_);
  // xdg-open itself starts; whether it found and started a player only its exit status says.
  watchedStarter_(c.Program, c.Arguments, this, [this](TLaunchResult r) { LaunchDone(r); });
}

void TAudioManager::JoinAssociation() {
  if (associationThread_.joinable()) associationThread_.join();
}

void TAudioManager::LaunchDone(TLaunchResult result) {
  if (!result.Ok) AddInfo(Translate("ASSOC ERROR = ") + QString::number(result.Code));
}

void TAudioManager::OpenSettings() { Q_EMIT SettingsRequested(); }

void TAudioManager::ApplyConfig(const TConfigData& config) {
  // Only a changed port restarts the relay. It drops to no device, moves to the new port, then
  // takes up the same device again. config_ is updated first so the new settings are already in
  // place during the switch.
  if (config.StreamPort != config_.StreamPort) {
    config_ = config;
    TDev* dev = current_;
    SwitchDevice(nullptr);
    proxy_.SetLocalPort(config.StreamPort);
    if (dev) SwitchDevice(dev);
  }
  config_ = config;
}

}  // namespace qv
