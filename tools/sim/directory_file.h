// The client's device directory for the simulated fleet: devices with their 127.0.0.1 addresses,
// ports and passwords, one group per site with its map position and presets, and the memberships.
#pragma once

#include <QJsonDocument>

#include "tools/sim/fleet_config.h"

namespace qvsim {

// Ids: device i gets 1+i, site j the group 10+j, membership k the id 100+k.
QJsonDocument BuildDirectory(const Fleet& fleet);

}  // namespace qvsim
