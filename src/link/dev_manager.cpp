#include "link/dev_manager.h"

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
    dev.reset();
    if (conn) {
      conn->Terminate();
      delete conn;
    }
  }
  devs_.clear();
  if (OnChange) OnChange(this);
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
