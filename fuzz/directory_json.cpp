/*
 * Turns a loaded device directory into compact JSON with three top-level arrays: devices, groups
 * and memberships. Memberships are taken out of each group into one flat array, each entry naming
 * its group and device by id. Optional device and preset fields are written only when set, so a
 * field that is absent in the output was unset in the directory.
 */
#include "fuzz/directory_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fleet/device_directory.h"

namespace qvfuzz {

QByteArray DirectoryJson(const qv::TDeviceDirectory& directory) {
  QJsonArray devices;
  for (int i = 0; i < directory.Devices.Count(); ++i) {
    const qv::TDevice& d = *directory.Devices.GetItem(i);
    QJsonObject o{{"id", d.Id},
                  {"address", d.Address},
                  {"dataPort", d.DataPort},
                  {"statusPort", d.StatusPort},
                  {"name", d.Name},
                  {"serial", d.Serial},
                  {"password", d.Password}};
    // The audio object appears only when the device has audio, holding its address text and port.
    if (d.HasAudio())
      o["audio"] = QJsonObject{{"address", d.AudioAddressText()}, {"port", d.AudioPort()}};
    // Reads exactly 9 bytes from Config and writes them as 18 hex characters.
    o["config"] =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d.Config.data()), 9).toHex());
    devices.append(o);
  }
  QJsonArray groups;
  QJsonArray memberships;
  for (int i = 0; i < directory.Groups.Count(); ++i) {
    const qv::TGroup& g = *directory.Groups.GetItem(i);
    QJsonArray presets;
    // Frequency is always written; ps, pi and expectPs only when present; stereo and rds are
    // written as their boolean value when set, so an explicit false stays distinct from unset.
    for (const qv::TGroupPreset& p : g.Presets) {
      QJsonObject preset{{"frequency", p.Frequency}};
      if (!p.PsName.isEmpty()) preset["ps"] = p.PsName;
      const qv::TStationExpectations& e = p.Expectations;
      if (e.Pi) preset["pi"] = e.Pi->Text();
      if (!e.Ps.isEmpty()) preset["expectPs"] = e.Ps;
      if (e.Stereo) preset["stereo"] = *e.Stereo;
      if (e.Rds) preset["rds"] = *e.Rds;
      presets.append(preset);
    }
    groups.append(
        QJsonObject{{"id", g.Id}, {"name", g.Name}, {"x", g.X}, {"y", g.Y}, {"presets", presets}});
    // Every group's rules go into the one memberships array, in group order and then rule order.
    for (int k = 0; k < g.Memberships.Count(); ++k) {
      const qv::TGroupRule& r = *g.Memberships.GetItem(k);
      memberships.append(QJsonObject{{"id", r.Id}, {"group", r.GroupId}, {"device", r.DeviceId}});
    }
  }
  return QJsonDocument(
             QJsonObject{{"devices", devices}, {"groups", groups}, {"memberships", memberships}})
      .toJson(QJsonDocument::Compact);
}

}  // namespace qvfuzz
