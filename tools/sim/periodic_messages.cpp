/*
 * Keeps one next-due time per periodic message. On each Due call it returns the payloads whose
 * time has come and advances every schedule, whether or not anything is sent.
 */
#include "tools/sim/periodic_messages.h"

#include "tools/sim/device_messages.h"
#include "tools/sim/rds_messages.h"

namespace qvsim {

namespace {
// True when `next` has come; moves it one period on (skipping periods that were missed).
bool Tick(qint64& next, qint64 now, qint64 period) {
  if (now < next) return false;
  while (next <= now) next += period;
  return true;
}
}  // namespace

std::vector<QByteArray> PeriodicMessages::Due(qint64 nowMs, const Station* station,
                                              const QDateTime& utc, int utcOffsetSeconds) {
  std::vector<QByteArray> out;
  const bool rds = station && station->Rds;
  // Tick runs before the RDS test, so the RDS schedules keep moving while no RDS station is tuned.
  if (Tick(nextClock_, nowMs, kClockEveryMs) && rds) {
    out.push_back(ClockTimeMessage(utc, utcOffsetSeconds));
    clockSent_ = true;
  }
  if (Tick(nextPi_, nowMs, kPiEveryMs) && rds) out.push_back(PiMessage(*station));
  if (Tick(nextPs_, nowMs, kPsEveryMs) && rds) out.push_back(PsMessage(*station));
  if (Tick(nextRadioText_, nowMs, kRadioTextEveryMs) && rds) {
    out.push_back(
        RadioTextMessage(radioTextB_ ? station->RadioTextB : station->RadioTextA, radioTextB_));
    // Alternates between A and B only on sends.
    radioTextB_ = !radioTextB_;
  }
  if (Tick(nextAf_, nowMs, kAfEveryMs) && rds) out.push_back(AfMessage(*station));
  if (Tick(nextTrigger_, nowMs, kTriggerEveryMs)) out.push_back(InformationTrigger());
  return out;
}

bool PeriodicMessages::TakeClockSent() {
  const bool sent = clockSent_;
  clockSent_ = false;
  return sent;
}

}  // namespace qvsim
