/*
 * Keeps the device objects and their connections in two owning lists. Add applies the registry's
 * silent flag, raw hook and default handlers to each new device. Clear destroys the devices before
 * terminating the connections they used, then releases any connections left over. Callbacks
 * announce each addition and removal and every change of the list.
 */
#include "link/dev_manager.h"

#include <algorithm>

namespace qv {

TDevManager::~TDevManager() { Clear(); }

bool TDevManager::Add(TDev* dev) {
  if (!dev || IndexOf(dev) >= 0) return false;
  devs_.emplace_back(dev);
  dev->SetSilent(silent_);
  dev->OnRawData = DefaultRawData;
  if (defaultStatus_) defaultStatus_(dev);
  if (defaultAction_) defaultAction_(dev);
  if (defaultPacket_) defaultPacket_(dev);
  if (OnNotify) OnNotify(this, dev, 1);
  if (OnChange) OnChange(this);
  return true;
}

void TDevManager::Clear() {
  for (std::unique_ptr<TDev>& dev : devs_) {
    if (OnNotify) OnNotify(this, dev.get(), 0);
    TConn* conn = dev->Connection();
    // The device is destroyed first, so its destructor unsubscribes from the connection before
    // that connection terminates.
    dev.reset();
    ReleaseConnection(conn);
  }
  devs_.clear();
  // Connections replaced while their device objects lived.
  while (!conns_.empty()) ReleaseConnection(conns_.back().get());
  if (OnChange) OnChange(this);
}

TConn* TDevManager::AdoptConnection(std::unique_ptr<TConn> conn) {
  conns_.push_back(std::move(conn));
  return conns_.back().get();
}

void TDevManager::ReleaseConnection(TConn* conn) {
  const auto it = std::find_if(conns_.begin(), conns_.end(),
                               [conn](const std::unique_ptr<TConn>& c) { return c.get() == conn; });
  if (conn == nullptr || it == conns_.end()) return;
  // The connection is removed from the list before Terminate, so the list no longer holds it while
  // its threads stop.
  std::unique_ptr<TConn> owned = std::move(*it);
  conns_.erase(it);
  owned->Terminate();
}

TDev* TDevManager::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return devs_[size_t(index)].get();
}

int TDevManager::IndexOf(const TDev* dev) const {
  for (size_t i = 0; i < devs_.size(); ++i)
    if (devs_[i].get() == dev) return int(i);
  return -1;
}

void TDevManager::SetSilent(bool silent) {
  silent_ = silent;
  for (auto& dev : devs_) dev->SetSilent(silent);
}

}  // namespace qv
