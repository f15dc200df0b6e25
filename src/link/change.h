// One received device message and the batch that carries several of them.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "link/clock.h"

namespace qv {

struct TChange {
  TDateTime Time{};      // when the codec completed the message
  QByteArray Data;       // payload without the length byte; Data[0] is the message id
  int32_t Flag = 0;      // 0 framed message, 1 bytes found outside any frame
  TSteadyTime Steady{};  // the same moment on the monotonic clock; zero when not stamped
};

// A batch of messages; only the first `count` records passed along with it are valid.
using TChangeArray = std::vector<TChange>;

}  // namespace qv
