/*
 * Binds a TDeviceCore to a device object and manages their end. One constructor makes its own
 * registry and adds a new device object with the QV7300 protocol; the other uses a given registry
 * and device. InstallHooks gives the core connection hooks that adopt new TConnTCPfun connections
 * into the registry and release replaced ones, switches the status handler on and loads the
 * group's presets. End disconnects and runs its callback once, after the grace time or as soon as
 * the link reports down. Retire detaches everything once, so the destructor does not toggle the
 * handler again.
 */
#include "devicewin/device_session.h"

#include "fleet/group_device.h"
#include "link/conn_tcp.h"
#include "link/pa_qv7300.h"

namespace qv {

TDev* AddDeviceObject(TDevManager& registry, const TGroupDevice* group) {
  auto dev = std::make_unique<TDev>();
  dev->GroupId = group ? group->Id : 0;
  dev->SetConfig(group);
  dev->SetProtocol(std::make_unique<TPAQV7300>());
  dev->SetSubPos(0);
  // Ownership passes to the registry; the session keeps only the reference.
  TDev* added = dev.release();
  registry.Add(added);
  return added;
}

std::vector<TPreset> PresetsOf(const TGroupDevice& group) {
  std::vector<TPreset> presets;
  presets.reserve(size_t(group.Presets.size()));
  for (const TGroupPreset& p : group.Presets)
    presets.push_back(TPreset::Make(p.Frequency, p.PsName));
  return presets;
}

TDeviceSession::TDeviceSession(const TGroupDevice* group, TCoreClock clock)
    : ownRegistry_(std::make_unique<TDevManager>()),
      registry_(*ownRegistry_),
      dev_(*AddDeviceObject(*ownRegistry_, group)),
      core_(std::move(clock)) {
  InstallHooks();
}

TDeviceSession::TDeviceSession(TDevManager& registry, TDev& dev, TCoreClock clock)
    : registry_(registry), dev_(dev), core_(std::move(clock)) {
  InstallHooks();
}

TDeviceSession::~TDeviceSession() {
  endTimer_.reset();
  // Toggling again removes the status handler, unless Retire already did.
  if (!retired_) dev_.ToggleStatusHandler(this, &TDeviceSession::OnStatus);
  core_.SetDevice(nullptr);
}

void TDeviceSession::AddView(QObject* view) {
  ++views_;
  // Views are counted; ViewsGone is emitted when the last one is destroyed.
  connect(view, &QObject::destroyed, this, [this] {
    if (--views_ == 0) Q_EMIT ViewsGone();
  });
}

void TDeviceSession::Retire() {
  if (retired_) return;
  core_.CancelConnect();
  core_.Close();
  endTimer_.reset();
  dev_.ToggleStatusHandler(this, &TDeviceSession::OnStatus);
  core_.SetDevice(nullptr);
  retired_ = true;
}

void TDeviceSession::InstallHooks() {
  core_.ConnectionHooks.Make = [this] {
    auto made = std::make_unique<TConnTCPfun>(true);
    TConnTCPfun* conn = made.get();
    registry_.AdoptConnection(std::move(made));
    return conn;
  };
  core_.ConnectionHooks.Release = [this](TConn* conn) { registry_.ReleaseConnection(conn); };
  dev_.ToggleStatusHandler(this, &TDeviceSession::OnStatus);
  core_.SetDevice(&dev_);
  if (const TGroupDevice* group = dev_.Group()) core_.SetPresets(PresetsOf(*group));
}

void TDeviceSession::SetGroup(const TGroupDevice* group) {
  dev_.SetConfig(group);
  dev_.GroupId = group ? group->Id : 0;
  core_.SetPresets(group ? PresetsOf(*group) : std::vector<TPreset>{});
}

void TDeviceSession::ToggleConnection() {
  if (dev_.IsConnected()) {
    dev_.Disconnect();
  } else {
    core_.Connect();
  }
}

void TDeviceSession::End(std::function<void()> ended, int graceMs) {
  ended_ = std::move(ended);
  // A second End only replaces the callback; the running timer is not restarted.
  if (endTimer_) return;
  endTimer_ = std::make_unique<QTimer>();
  endTimer_->setSingleShot(true);
  QObject::connect(endTimer_.get(), &QTimer::timeout, [this] { Ended(); });
  if (dev_.IsConnected()) {
    dev_.Disconnect();
    endTimer_->start(graceMs);
  } else {
    // From the event loop, as when the link goes down later.
    endTimer_->start(0);
  }
}

void TDeviceSession::OnStatus(TDev*, TConnStatus status) {
  Q_EMIT StatusSeen(status);
  // Once the link is down, the grace wait is cut short and the timer fires from the event loop at
  // once.
  if (endTimer_ && endTimer_->isActive() && IsLinkDown(status) && !dev_.IsConnected()) {
    endTimer_->start(0);
  }
}

void TDeviceSession::Ended() {
  if (ended_) {
    // The callback is moved out and cleared before it runs, so a call arriving during ended()
    // cannot run it twice.
    std::function<void()> ended = std::move(ended_);
    ended_ = nullptr;
    ended();
  }
}

}  // namespace qv
