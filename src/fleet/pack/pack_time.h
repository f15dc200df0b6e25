// Date-times as stored in pack files: days since 30 December 1899 00:00 (local time), the time of
// day as the fraction. Before that day the whole days count backwards and the fraction still
// counts forwards from midnight (-1.25 is 29 December 1899 06:00).
#pragma once

#include <QDateTime>

namespace qv {

using TPackDateTime = double;

// The current local time as a pack date-time.
TPackDateTime PackTimeNow();

// Local date and time to pack date-time, to the millisecond.
TPackDateTime ToPackTime(const QDateTime& time);

// Pack date-time to local date and time, rounded to the millisecond; invalid for values that are
// not finite or lie beyond the years 1..9999.
QDateTime FromPackTime(TPackDateTime value);

}  // namespace qv
