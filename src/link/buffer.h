// Delivery queue of one connection: the worker posts received chunks and states without waiting;
// the owner thread takes them out in posting order. Thread-safe.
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

  // Appends an item. Returns true when the owner must be woken (no wake-up is pending yet).
  bool Post(Item item);
  // Takes the oldest item; when the queue is empty, returns nothing and re-arms the wake-up.
  std::optional<Item> Take();
  // Drops every queued chunk and keeps the states. Returns true when the owner must be woken.
  bool DropData();
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Item> items_;
  bool wakePending_ = false;
};

}  // namespace qv
