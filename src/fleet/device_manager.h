// An owned list of devices with an integer tag (0 unless a derived class sets it).
#pragma once

#include "fleet/device.h"
#include "fleet/owned_list.h"

namespace qv {

class TDeviceManager : public TOwnedList<TDevice> {
 public:
  int32_t Id = 0;
};

}  // namespace qv
