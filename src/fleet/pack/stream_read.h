// Reading a whole blocking device (a file or a buffer) into memory with a size bound.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include "fleet/pack/pack_result.h"

namespace qv {

struct TReadBytes {
  PackResult Result;
  QByteArray Data;
};

// Everything from the start of `device` (from its current position when it is sequential).
// ReadFailed when the device reports an error, TooLarge when it holds more than `limit` bytes.
TReadBytes ReadWhole(QIODevice& device, qint64 limit);

}  // namespace qv
