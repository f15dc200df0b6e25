// Schedule of the messages a logged-in session sends besides measurement frames: the RDS items
// of the tuned station (PI and PS about once a second, RadioText alternating A and B every few
// seconds, AF list every few seconds, clock time at once and then every minute) and the
// information trigger (1.5 s after the login, then every 10 s). Times in ms since the login.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <vector>

#include "tools/sim/stations.h"

namespace qvsim {

class PeriodicMessages {
 public:
  // Payloads due at `nowMs`, in sending order. `station` is the one on the tuned frequency, or
  // nullptr; RDS items are sent only for a station with RDS.
  std::vector<QByteArray> Due(qint64 nowMs, const Station* station, const QDateTime& utc,
                              int utcOffsetSeconds);

  // True once after Due() produced a clock-time message (the frame that follows reports group 4A).
  bool TakeClockSent();

  static constexpr qint64 kTriggerFirstMs = 1500;
  static constexpr qint64 kTriggerEveryMs = 10000;
  static constexpr qint64 kPiEveryMs = 1000;
  static constexpr qint64 kPsEveryMs = 1000;
  static constexpr qint64 kRadioTextEveryMs = 3000;
  static constexpr qint64 kAfEveryMs = 4000;
  static constexpr qint64 kClockEveryMs = 60000;

 private:
  qint64 nextTrigger_ = kTriggerFirstMs;
  qint64 nextPi_ = 200;
  qint64 nextPs_ = 400;
  qint64 nextRadioText_ = 600;
  qint64 nextAf_ = 800;
  qint64 nextClock_ = 0;
  bool radioTextB_ = false;
  bool clockSent_ = false;
};

}  // namespace qvsim
