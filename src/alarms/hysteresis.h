// The raise/clear state of one alarm rule. A rule is raised once its raise condition has held for
// its time on, and cleared once its clear condition has held for its time off; a judgement that
// breaks the run starts the count again, and a judgement that cannot be made (Hold) neither
// counts nor breaks it.
#pragma once

#include <cstdint>

#include "alarms/alarm_config.h"

namespace qv {

enum class TVerdict {
  Hold,     // nothing can be judged: invalid or unknown values, or the rule does not apply
  Fault,    // the raise condition holds
  Between,  // neither condition holds (between the two thresholds)
  Good,     // the clear condition holds
};

class THysteresis {
 public:
  bool Raised() const { return raised_; }

  // One judgement; stepMs is the observed time since the previous one. The first judgement of a
  // run counts as 0 ms, so a time of 0 raises (clears) at once. True when the state flipped.
  bool Feed(TVerdict verdict, int64_t stepMs, const TAlarmRule& rule);

  // Back to cleared with nothing counted.
  void Reset() { *this = THysteresis(); }

 private:
  bool raised_ = false;
  bool running_ = false;  // a run towards the other state is being counted
  int64_t heldMs_ = 0;
};

}  // namespace qv
