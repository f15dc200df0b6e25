// Delivery queue of one connection: the worker posts received chunks and states without waiting;
// the owner thread takes them out in posting order. The bytes of queued chunks are bounded: while
// the owner falls behind, a chunk that would pass the bound is dropped and counted (states are
// never dropped), so that a device flooding a slow owner cannot exhaust memory. Thread-safe.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "link/clock.h"
#include "link/conn_status.h"

namespace qv {

class TBuffer {
 public:
  struct Item {
    bool IsData = false;
    TConnStatus Status = stUnknown;
    QByteArray Data;
    TDateTime Arrival{};
    uint32_t Pid = 0;
  };

  // Bytes of queued chunks at most, by default (about 15 s of a device sending 1000 frames/s).
  static constexpr qsizetype kDefaultDataLimit = qsizetype{1} << 20;

  struct Stats {
    qsizetype QueuedBytes = 0;  // bytes of the chunks queued now
    qsizetype PeakBytes = 0;    // most bytes queued at any time
    uint64_t DroppedChunks = 0;
    uint64_t DroppedBytes = 0;
  };

  // Appends an item; a chunk that would take the queued bytes past the limit is dropped and
  // counted instead. Returns true when the owner must be woken (no wake-up is pending yet).
  bool Post(Item item);
  // Takes the oldest item; when the queue is empty, returns nothing and re-arms the wake-up.
  std::optional<Item> Take();
  // Drops every queued chunk and keeps the states. Returns true when the owner must be woken.
  bool DropData();
  size_t Size() const;
  // Bound on the bytes of queued chunks; at least one chunk of any size is always taken.
  void SetDataLimit(qsizetype bytes);
  Stats GetStats() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Item> items_;
  bool wakePending_ = false;
  qsizetype dataLimit_ = kDefaultDataLimit;
  Stats stats_;
};

}  // namespace qv
