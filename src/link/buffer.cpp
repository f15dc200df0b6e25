#include "link/buffer.h"

#include <algorithm>

namespace qv {

bool TBuffer::Post(Item item) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
  if (wakePending_) return false;
  wakePending_ = true;
  return true;
}

std::optional<TBuffer::Item> TBuffer::Take() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) {
    wakePending_ = false;
    return std::nullopt;
  }
  Item item = std::move(items_.front());
  items_.pop_front();
  return item;
}

bool TBuffer::DropData() {
  std::lock_guard lock(mutex_);
  items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.IsData; }),
               items_.end());
  if (wakePending_ || items_.empty()) return false;
  wakePending_ = true;
  return true;
}

size_t TBuffer::Size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace qv
