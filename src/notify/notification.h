// One desktop notice: what it says, how urgent it is, and the key under which a later notice
// replaces it on screen. A plain value; any thread.
#pragma once

#include <QString>
#include <cstdint>

namespace qv {

// The urgency levels a freedesktop notification carries in its "urgency" hint, with their wire
// values.
enum class TNotifyUrgency : uint8_t { Low = 0, Normal = 1, Critical = 2 };

struct TNotification {
  QString Key;  // notices with the same key replace each other ("<site id>/<kind name>")
  QString Title;
  QString Body;  // plain text, lines separated by '\n'
  TNotifyUrgency Urgency = TNotifyUrgency::Normal;

  friend bool operator==(const TNotification&, const TNotification&) = default;
};

}  // namespace qv
