/*
 * Keeps the items in one deque under one mutex, with byte counts in stats_. wakePending_ stays set
 * from the Post that asked for a wake-up until a Take finds the queue empty, so the owner must
 * take until nothing is left.
 */
#include "link/buffer.h"

#include <algorithm>

namespace qv {

bool TBuffer::Post(Item item) {
  std::lock_guard lock(mutex_);
  if (item.IsData) {
    const qsizetype size = item.Data.size();
    // The bound applies only while bytes are queued, so an empty queue accepts a chunk of any
    // size: with a 1 MiB limit a 2 MiB chunk goes in, and later chunks are dropped until it is
    // taken.
    if (stats_.QueuedBytes > 0 && stats_.QueuedBytes + size > dataLimit_) {
      ++stats_.DroppedChunks;
      stats_.DroppedBytes += uint64_t(size);
      return false;
    }
    stats_.QueuedBytes += size;
    stats_.PeakBytes = std::max(stats_.PeakBytes, stats_.QueuedBytes);
  }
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
  if (item.IsData) stats_.QueuedBytes -= item.Data.size();
  return item;
}

bool TBuffer::DropData() {
  std::lock_guard lock(mutex_);
  items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.IsData; }),
               items_.end());
  stats_.QueuedBytes = 0;
  // A wake-up is needed only when states remain and none is pending.
  if (wakePending_ || items_.empty()) return false;
  wakePending_ = true;
  return true;
}

size_t TBuffer::Size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void TBuffer::SetDataLimit(qsizetype bytes) {
  std::lock_guard lock(mutex_);
  dataLimit_ = bytes;
}

TBuffer::Stats TBuffer::GetStats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

}  // namespace qv
