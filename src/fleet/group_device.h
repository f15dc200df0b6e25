// A display group: one site with its own copies of its member devices, in membership order.
// The inherited tag `Id` is the group's Id.
#pragma once

#include "fleet/device_manager.h"
#include "fleet/group.h"

namespace qv {

class TGroupDevice : public TDeviceManager {
 public:
  QString Name;
  int32_t X = 0;
  int32_t Y = 0;
  QList<TGroupPreset> Presets;
};

}  // namespace qv
