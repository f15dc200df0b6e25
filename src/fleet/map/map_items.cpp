#include "fleet/map/map_items.h"

#include "link/dev_manager.h"

namespace qv {

TMapItem* TMapItemIterator::GetItem(int index) const {
  if (index < 0 || index >= int(items_.size())) return nullptr;
  return items_[size_t(index)].get();
}

void TMapItemIterator::Clear() {
  items_.clear();
  NotifyChange(nullptr);
}

int TMapItemIterator::AddItem(std::unique_ptr<TMapItem> item) {
  if (!item) return -1;
  TMapItem* raw = item.get();
  raw->OnChange = [this](TMapItem* changed) { NotifyChange(changed); };
  items_.push_back(std::move(item));
  NotifyChange(raw);
  return int(items_.size()) - 1;
}

int TMapItemIterator::IndexOf(const TMapItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int(i);
  return -1;
}

void TMapItemIterator::NotifyChange(TMapItem* item) {
  if (OnChange) OnChange(item);
}

TDeviceManagerAdaptor::TDeviceManagerAdaptor(TDevManager& registry, Factory factory)
    : registry_(registry), factory_(std::move(factory)) {
  previousOnChange_ = std::move(registry_.OnChange);
  registry_.OnChange = [this](TDevManager* r) {
    Rebuild();
    if (previousOnChange_) previousOnChange_(r);
  };
  Rebuild();
}

TDeviceManagerAdaptor::~TDeviceManagerAdaptor() {
  registry_.OnChange = std::move(previousOnChange_);
}

void TDeviceManagerAdaptor::Rebuild() {
  const int count = registry_.Count();
  // The registry only appends or clears: when it still ends with the last device object that
  // has a marker, only the ones after it are new. Building a directory adds thousands one by one,
  // each announced; only a cleared registry pays for a full rebuild.
  const bool appended = int(devs_.size()) <= count &&
                        (devs_.empty() || registry_.Items(int(devs_.size()) - 1) == devs_.back());
  if (!appended || count == 0) {
    devs_.clear();
    if (Count() > 0 || count == 0) Clear();
  }
  for (int i = int(devs_.size()); i < count; ++i) {
    TDev* dev = registry_.Items(i);
    devs_.push_back(dev);
    AddItem(factory_ ? factory_(dev) : nullptr);
  }
}

}  // namespace qv
