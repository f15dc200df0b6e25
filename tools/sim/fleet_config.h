// The simulated fleet: its devices and sites, from the command-line defaults alone or from a
// fleet file (JSON) whose per-device keys override those defaults. Unknown keys are ignored.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "tools/sim/device_config.h"

namespace qvsim {

struct Fleet {
  std::vector<DeviceConfig> Devices;
  std::vector<SiteConfig> Sites;
};

struct FleetResult {
  qvsim::Fleet Fleet;
  QString Error;  // empty on success
};

constexpr quint16 kDefaultBasePort = 17300;

// `count` devices made from `defaults`, device i with the i-th serial after the default's and its
// own site "Site i+1". Frequencies cycle through the built-in stations unless `fixedFrequency`.
Fleet DefaultFleet(const DeviceConfig& defaults, int count, bool fixedFrequency);

// Reads a fleet file's text. `basePort` receives its "basePort" (or stays unchanged without one).
// A device's "timeline" file name is taken relative to `fleetDir`, the fleet file's folder.
FleetResult ParseFleet(const QByteArray& json, const DeviceConfig& defaults, quint16& basePort,
                       const QString& fleetDir);

// Gives device i the ports base+3i, base+3i+1, base+3i+2 (all 0 when `base` is 0). An error when
// the ports would run past 65535.
QString AssignPorts(Fleet& fleet, quint16 base);

// The serial of device `index` counting on from `first` ("SIM00001", 2 -> "SIM00003").
QByteArray SerialFor(const QByteArray& first, int index);

// The tuning preset list of a site without presets: the built-in stations with RDS.
QJsonArray BuiltinPresets();

}  // namespace qvsim
