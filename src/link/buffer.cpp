#include "link/buffer.h"

#include <algorithm>

namespace qv {

bool TBuffer::Post(Item item) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
  if (wake_pending_) return false;
  wake_pending_ = true;
  return true;
}

std::optional<TBuffer::Item> TBuffer::Take() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) {
    wake_pending_ = false;
    return std::nullopt;
  }
  Item item = std::move(items_.front());
  items_.pop_front();
  return item;
}

bool TBuffer::DropData() {
  std::lock_guard lock(mutex_);
  items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.isData; }),
               items_.end());
  if (wake_pending_ || items_.empty()) return false;
  wake_pending_ = true;
  return true;
}

size_t TBuffer::Size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace qv
