// The registry of all device objects. Owns them and the connections made for them, and releases
// a connection only after its threads have stopped. Owner thread (user-interface thread) only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "link/dev.h"

namespace qv {

class TDevManager {
 public:
  // (registry, device object, 1 added / 0 removed)
  using NotifyFn = std::function<void(TDevManager*, TDev*, int)>;
  using ChangeFn = std::function<void(TDevManager*)>;

  TDevManager() = default;
  ~TDevManager();
  TDevManager(const TDevManager&) = delete;
  TDevManager& operator=(const TDevManager&) = delete;

  // Takes ownership and installs the defaults; false (ownership not taken) when already present.
  bool Add(TDev* dev);
  // Releases every device object, then terminates and releases its connection.
  void Clear();
  // Takes ownership of a connection made for one of the device objects; returns it.
  TConn* AdoptConnection(std::unique_ptr<TConn> conn);
  // Terminates (waiting for its threads) and releases an adopted connection that no device object
  // uses any more. Ignored for a connection the registry does not own.
  void ReleaseConnection(TConn* conn);
  int Count() const { return int(devs_.size()); }
  TDev* Items(int index) const;
  int IndexOf(const TDev* dev) const;
  void SetSilent(bool silent);
  bool Silent() const { return silent_; }

  // Defaults applied to every device object on Add.
  TDev::RawDataHook DefaultRawData;
  template <class C>
  void SetDefaultStatusHandler(C* obj, void (C::*m)(TDev*, TConnStatus)) {
    defaultStatus_ = [obj, m](TDev* d) { d->ToggleStatusHandler(obj, m); };
  }
  template <class C>
  void SetDefaultActionHandler(C* obj, void (C::*m)(TDev*, TdAction)) {
    defaultAction_ = [obj, m](TDev* d) { d->ToggleActionHandler(obj, m); };
  }
  template <class C>
  void SetDefaultPacketHandler(C* obj, void (C::*m)(TDev*, const TChangeArray&, int)) {
    defaultPacket_ = [obj, m](TDev* d) { d->TogglePacketHandler(obj, m); };
  }

  NotifyFn OnNotify;
  ChangeFn OnChange;

 private:
  std::vector<std::unique_ptr<TDev>> devs_;
  std::vector<std::unique_ptr<TConn>> conns_;
  bool silent_ = false;
  std::function<void(TDev*)> defaultStatus_;
  std::function<void(TDev*)> defaultAction_;
  std::function<void(TDev*)> defaultPacket_;
};

}  // namespace qv
