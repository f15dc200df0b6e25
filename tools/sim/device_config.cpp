/*
 * Maps a fault name to a boolean in Faults through a table of pointers to members, so each boolean
 * fault needs one table row. SilentAfterSec is not a boolean and has no name here.
 */
#include "tools/sim/device_config.h"

namespace qvsim {

bool SetFault(Faults& faults, const QString& name) {
  struct Named {
    const char* Name;
    bool Faults::*Flag;
  };
  static constexpr Named kFlags[] = {
      {"refuse", &Faults::Refuse},
      {"status-refuse", &Faults::StatusRefuse},
      {"status-silent", &Faults::StatusSilent},
      {"status-close", &Faults::StatusClose},
      {"silent", &Faults::Silent},
      {"close-mid-frame", &Faults::CloseMidFrame},
      {"garbage", &Faults::Garbage},
      {"frame-around-login", &Faults::FrameAroundLogin},
  };
  for (const Named& n : kFlags) {
    if (name == QLatin1String(n.Name)) {
      // Sets the flag through the member pointer; a name given twice just sets it again.
      faults.*n.Flag = true;
      return true;
    }
  }
  return false;
}

}  // namespace qvsim
