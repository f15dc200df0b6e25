/*
 * Builds the fleet's device and site configs, either from defaults (DefaultFleet) or from a fleet
 * JSON file (ParseFleet). Each device starts as a copy of the defaults with its own serial, name
 * and seed. ParseFleet stops at the first bad device and returns the error in FleetResult.
 * AssignPorts then gives each device three consecutive ports.
 */
#include "tools/sim/fleet_config.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "tools/sim/stations.h"
#include "tools/sim/windows1252.h"

namespace qvsim {

namespace {

constexpr uint16_t kDefaultTunings[] = {10450, 9680, 8830, 10670, 9240, 9910};

// 104.5 MHz becomes 10450.
uint16_t MhzTo10kHz(double mhz) { return uint16_t(std::lround(mhz * 100)); }

// Accepts only JSON numbers in 0..255, rounded: 12.6 becomes 13, and the string "12" gives
// nothing.
std::optional<uint8_t> ByteValue(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (d < 0 || d > 255) return std::nullopt;
  return uint8_t(std::lround(d));
}

// Applies the per-device keys of a fleet file entry. An error text for a key with a bad value.
QString ApplyDeviceKeys(const QJsonObject& o, const QDir& fleetDir, DeviceConfig& d) {
  // Each key is optional; a key that is absent keeps the value copied from the defaults.
  if (o.contains(QLatin1String("name"))) d.Name = o.value(QLatin1String("name")).toString();
  if (o.contains(QLatin1String("site"))) d.Site = o.value(QLatin1String("site")).toString();
  if (o.contains(QLatin1String("serial")))
    d.Serial = o.value(QLatin1String("serial")).toString().toLatin1().left(8);
  if (o.contains(QLatin1String("password")))
    d.Password = ToWindows1252(o.value(QLatin1String("password")).toString());
  if (o.contains(QLatin1String("frequency"))) {
    // A value that is not a number reads as 0, which fails the 60..120 range check.
    const double mhz = o.value(QLatin1String("frequency")).toDouble();
    if (mhz < 60 || mhz > 120) return QStringLiteral("frequency out of range");
    d.Frequency10kHz = MhzTo10kHz(mhz);
  }
  if (o.contains(QLatin1String("statusMode"))) {
    d.StatusMode = ByteValue(o.value(QLatin1String("statusMode")));
    if (!d.StatusMode) return QStringLiteral("statusMode must be 0..255");
  }
  if (o.contains(QLatin1String("statusDelayMs"))) {
    // toInt(-1) makes a value that is not an integer fail the range check instead of reading as 0.
    d.StatusDelayMs = o.value(QLatin1String("statusDelayMs")).toInt(-1);
    if (d.StatusDelayMs < 0 || d.StatusDelayMs > 600000)
      return QStringLiteral("\"statusDelayMs\" must be 0..600000");
  }
  if (o.contains(QLatin1String("loginCode"))) {
    d.LoginCode = ByteValue(o.value(QLatin1String("loginCode")));
    if (!d.LoginCode) return QStringLiteral("loginCode must be 0..255");
  }
  if (o.contains(QLatin1String("frameSize"))) {
    // A value that is not a number reads as 0 and is rejected.
    d.FrameSize = o.value(QLatin1String("frameSize")).toInt();
    if (d.FrameSize != 60 && d.FrameSize != 64) return QStringLiteral("frameSize must be 60 or 64");
  }
  if (o.contains(QLatin1String("firmware")))
    d.Firmware = o.value(QLatin1String("firmware")).toString().toLatin1();
  if (o.contains(QLatin1String("rfThreshold"))) {
    const auto t = ByteValue(o.value(QLatin1String("rfThreshold")));
    if (!t) return QStringLiteral("rfThreshold must be 0..255");
    d.RfThresholdDbuv = *t;
  }
  if (o.contains(QLatin1String("rate"))) {
    d.RateHz = o.value(QLatin1String("rate")).toDouble();
    // A value that is not a number reads as 0, which the negated test rejects.
    if (!(d.RateHz > 0 && d.RateHz <= 1000)) return QStringLiteral("rate must be in (0, 1000]");
  }
  // Not range-checked; 0 or a negative value never triggers the quiet state.
  if (o.contains(QLatin1String("silentAfter")))
    d.Faults.SilentAfterSec = o.value(QLatin1String("silentAfter")).toDouble();
  if (o.contains(QLatin1String("timeline"))) {
    const QString file = o.value(QLatin1String("timeline")).toString();
    if (file.isEmpty()) return QStringLiteral("timeline must name a file");
    // A relative name is resolved against the fleet file's directory; an absolute path is kept as
    // it is.
    d.TimelineFile = fleetDir.filePath(file);
  }
  // A missing "faults" key gives an empty array. A non-string entry becomes an empty name, which
  // SetFault rejects.
  for (const QJsonValue& f : o.value(QLatin1String("faults")).toArray()) {
    if (!SetFault(d.Faults, f.toString()))
      return QStringLiteral("unknown fault \"%1\"").arg(f.toString());
  }
  return {};
}

}  // namespace

// Index 0 keeps the first serial cut to 8. Otherwise the trailing digit run is increased by index,
// keeping its width, and the prefix is cut to make room. "QV000001" with index 2 gives "QV000003";
// "ABCDEFG9" with 1 gives "ABCDEF10"; "ABC" with 1 gives "ABC1".
QByteArray SerialFor(const QByteArray& first, int index) {
  if (index == 0) return first.left(8);
  int digits = 0;
  while (digits < first.size() && std::isdigit(uint8_t(first[first.size() - 1 - digits]))) ++digits;
  const QByteArray prefix = first.left(first.size() - digits);
  const qint64 number = digits > 0 ? first.right(digits).toLongLong() : 0;
  const QByteArray tail =
      QByteArray::number(number + index).rightJustified(std::max(digits, 1), '0');
  // The final right(8) caps the length even when the number alone is longer than 8 digits.
  return (prefix.left(std::max<qsizetype>(0, 8 - tail.size())) + tail).right(8);
}

// One preset per built-in station that has RDS, with the frequency in 10 kHz units (104500 kHz
// gives 10450) and the PS text trimmed.
QJsonArray BuiltinPresets() {
  QJsonArray presets;
  for (const Station& s : BuiltinStations()) {
    if (!s.Rds) continue;
    presets.append(QJsonObject{{QStringLiteral("frequency"), s.KHz / 10},
                               {QStringLiteral("ps"), QString::fromLatin1(s.Ps).trimmed()}});
  }
  return presets;
}

Fleet DefaultFleet(const DeviceConfig& defaults, int count, bool fixedFrequency) {
  Fleet fleet;
  for (int i = 0; i < count; ++i) {
    DeviceConfig d = defaults;
    d.Serial = SerialFor(defaults.Serial, i);
    d.Name = QStringLiteral("Device %1").arg(i + 1);
    d.Site = QStringLiteral("Site %1").arg(i + 1);
    d.Seed = defaults.Seed + quint32(i);
    // The default tunings repeat: the seventh device (i = 6) gets 10450 again.
    if (!fixedFrequency) d.Frequency10kHz = kDefaultTunings[size_t(i) % std::size(kDefaultTunings)];
    fleet.Devices.push_back(d);
    SiteConfig site;
    site.Name = d.Site;
    // Sites form a grid of 8 per row, 60 apart: i = 8 is placed at (100, 160).
    site.X = 100 + 60 * (i % 8);
    site.Y = 100 + 60 * (i / 8);
    site.Presets = BuiltinPresets();
    fleet.Sites.push_back(site);
  }
  return fleet;
}

FleetResult ParseFleet(const QByteArray& json, const DeviceConfig& defaults, quint16& basePort,
                       const QString& fleetDir) {
  FleetResult r;
  QJsonParseError perr;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
  if (!doc.isObject()) {
    r.Error = QStringLiteral("fleet file is not a JSON object: %1").arg(perr.errorString());
    return r;
  }
  const QJsonObject root = doc.object();
  if (root.contains(QLatin1String("basePort"))) {
    // toInt(-1) rejects a basePort that is not an integer. basePort changes only when the key is
    // present.
    const int p = root.value(QLatin1String("basePort")).toInt(-1);
    if (p < 0 || p > 65535) {
      r.Error = QStringLiteral("basePort must be 0..65535");
      return r;
    }
    basePort = quint16(p);
  }
  // Sites are read before devices so device entries can refer to them; site positions and presets
  // come only from here.
  for (const QJsonValue& v : root.value(QLatin1String("sites")).toArray()) {
    const QJsonObject o = v.toObject();
    SiteConfig s;
    s.Name = o.value(QLatin1String("name")).toString();
    s.X = o.value(QLatin1String("x")).toDouble();
    s.Y = o.value(QLatin1String("y")).toDouble();
    s.Presets = o.value(QLatin1String("presets")).toArray();
    r.Fleet.Sites.push_back(s);
  }
  const QJsonArray devices = root.value(QLatin1String("devices")).toArray();
  for (qsizetype i = 0; i < devices.size(); ++i) {
    DeviceConfig d = defaults;
    // Serial, name and seed are set from the index before the entry's keys are applied, so the
    // entry's own keys override them.
    d.Serial = SerialFor(defaults.Serial, int(i));
    d.Name = QStringLiteral("Device %1").arg(i + 1);
    d.Seed = defaults.Seed + quint32(i);
    const QString err = ApplyDeviceKeys(devices.at(i).toObject(), QDir(fleetDir), d);
    if (!err.isEmpty()) {
      r.Error = QStringLiteral("device %1: %2").arg(i + 1).arg(err);
      return r;
    }
    // A device without a site gets a site named after itself. A site name not listed is added at
    // (0, 0) with no presets.
    if (d.Site.isEmpty()) d.Site = d.Name;
    const bool known = std::any_of(r.Fleet.Sites.begin(), r.Fleet.Sites.end(),
                                   [&](const SiteConfig& s) { return s.Name == d.Site; });
    if (!known) {
      SiteConfig s;
      s.Name = d.Site;
      r.Fleet.Sites.push_back(s);
    }
    r.Fleet.Devices.push_back(d);
  }
  if (r.Fleet.Devices.empty()) r.Error = QStringLiteral("fleet file lists no devices");
  return r;
}

// With base 0, every port is 0, meaning ephemeral. Otherwise device i gets base+3i, +1 and +2:
// base 7000 gives device 2 the ports 7006, 7007 and 7008.
QString AssignPorts(Fleet& fleet, quint16 base) {
  for (size_t i = 0; i < fleet.Devices.size(); ++i) {
    DeviceConfig& d = fleet.Devices[i];
    if (base == 0) {
      d.DataPort = d.StatusPort = d.AudioPort = 0;
      continue;
    }
    const size_t data = base + 3 * i;
    // On this error, the devices before this one keep the ports already assigned.
    if (data + 2 > 65535) return QStringLiteral("ports run past 65535");
    d.DataPort = quint16(data);
    d.StatusPort = quint16(data + 1);
    d.AudioPort = quint16(data + 2);
  }
  return {};
}

}  // namespace qvsim
