// One zlib stream (RFC 1950 wrapper around deflate) per buffer, with a bound on inflated size.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "fleet/pack/pack_result.h"

namespace qv {

// `data` compressed as one zlib stream at zlib's default level.
QByteArray ZlibCompress(QByteArrayView data);

struct TInflated {
  PackStatus Status = PackStatus::Ok;  // Ok, BadData, SizeMismatch or TooLarge
  QByteArray Data;
};

// Inflates `block`, which must hold exactly one complete zlib stream and nothing after it, to at
// most `limit` bytes. An empty block inflates to empty data.
TInflated ZlibInflate(QByteArrayView block, qint64 limit);

}  // namespace qv
