// One site's session: the device object of a display group, the connections made for it and its
// core (connect procedure, login, measurements), started and ended the same way by every user.
// The program's main core owns one per site it opens; qv7300ctl makes one of its own. Windows
// attach to a session's core and never own it: the session runs the same with or without one.
// A session either keeps a registry of its own holding the one device object, or works on a
// device object of the program's registry. User-interface thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "devicewin/device_core.h"
#include "link/dev.h"
#include "link/dev_manager.h"

namespace qv {

class TGroupDevice;

// Makes the device object of `group` as the fleet list does (the group's id, the group, a new
// frame codec, member 0) and adds it to `registry`, which owns it. `group` must outlive the device
// object.
TDev* AddDeviceObject(TDevManager& registry, const TGroupDevice* group);

// The tuning presets of a display group, in the directory's order.
std::vector<TPreset> PresetsOf(const TGroupDevice& group);

class TDeviceSession : public QObject {
  Q_OBJECT

 public:
  // A session of its own for `group` (which must outlive it).
  explicit TDeviceSession(const TGroupDevice* group, TCoreClock clock = TCoreClock());
  // A session on `dev` of `registry`; both must outlive it. The registry owns the connections.
  TDeviceSession(TDevManager& registry, TDev& dev, TCoreClock clock = TCoreClock());
  // Detaches the core; a registry of its own then releases the device object and terminates its
  // connections, waiting for their threads.
  ~TDeviceSession() override;
  TDeviceSession(const TDeviceSession&) = delete;
  TDeviceSession& operator=(const TDeviceSession&) = delete;

  TDev& Device() { return dev_; }
  TDeviceCore& Core() { return core_; }
  const TDeviceCore& Core() const { return core_; }

  // The device object's group (which must outlive the session) and its presets; takes effect
  // at the next connect.
  void SetGroup(const TGroupDevice* group);

  // The connect button: disconnects a connected device object, connects it otherwise.
  void ToggleConnection();
  // Starts the connect procedure (status check, connection, login).
  void Connect() { core_.Connect(); }
  // Ends the connect procedure at whatever step it is, or the connection.
  void Disconnect() { core_.CancelConnect(); }
  bool Connected() const { return dev_.IsConnected(); }

  // Takes the link down and calls `ended` from the event loop once it is down, at the latest
  // after `graceMs`. A second call while ending only replaces `ended`.
  void End(std::function<void()> ended, int graceMs = 2000);

  // A view (a window) attached to the core; counted until it is destroyed.
  void AddView(QObject* view);
  int Views() const { return views_; }
  // Lets go of the device object for good (its registry is about to release it): the connect
  // procedure ends and nothing reaches the device object any more. Views may still read the core.
  void Retire();
  bool Retired() const { return retired_; }

 Q_SIGNALS:
  // Every connection state of the device object, before the core sees it.
  void StatusSeen(qv::TConnStatus status);
  // The last attached view was destroyed.
  void ViewsGone();

 private:
  void OnStatus(TDev* dev, TConnStatus status);
  void Ended();
  void InstallHooks();

  std::unique_ptr<TDevManager> ownRegistry_;  // before core_: outlives it
  TDevManager& registry_;
  TDev& dev_;
  TDeviceCore core_;
  std::function<void()> ended_;
  std::unique_ptr<QTimer> endTimer_;
  int views_ = 0;
  bool retired_ = false;
};

}  // namespace qv
