/*
 * Advances one rule's raise or clear state by a verdict, counting observed time along a run
 * towards the other state.
 */
#include "alarms/hysteresis.h"

namespace qv {

bool THysteresis::Feed(TVerdict verdict, int64_t stepMs, const TAlarmRule& rule) {
  if (verdict == TVerdict::Hold) return false;
  const bool towardsFlip = raised_ ? verdict == TVerdict::Good : verdict == TVerdict::Fault;
  if (!towardsFlip) {
    running_ = false;
    heldMs_ = 0;
    return false;
  }
  // With time on 10000 ms and 500 ms steps, the 21st Fault in a row flips it.
  heldMs_ = running_ ? heldMs_ + stepMs : 0;
  running_ = true;
  if (heldMs_ < (raised_ ? rule.TimeOffMs : rule.TimeOnMs)) return false;
  raised_ = !raised_;
  running_ = false;
  heldMs_ = 0;
  return true;
}

}  // namespace qv
