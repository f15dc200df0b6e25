#include "tools/sim/device_config.h"

namespace qvsim {

bool SetFault(Faults& faults, const QString& name) {
  struct Named {
    const char* name;
    bool Faults::*flag;
  };
  static constexpr Named kFlags[] = {
      {"refuse", &Faults::refuse},
      {"status-refuse", &Faults::statusRefuse},
      {"status-silent", &Faults::statusSilent},
      {"status-close", &Faults::statusClose},
      {"silent", &Faults::silent},
      {"close-mid-frame", &Faults::closeMidFrame},
      {"garbage", &Faults::garbage},
      {"frame-around-login", &Faults::frameAroundLogin},
  };
  for (const Named& n : kFlags) {
    if (name == QLatin1String(n.name)) {
      faults.*n.flag = true;
      return true;
    }
  }
  return false;
}

}  // namespace qvsim
