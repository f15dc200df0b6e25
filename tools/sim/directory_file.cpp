#include "tools/sim/directory_file.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qvsim {

QJsonDocument BuildDirectory(const Fleet& fleet) {
  const QString loopback = QStringLiteral("127.0.0.1");
  QJsonArray devices;
  for (size_t i = 0; i < fleet.devices.size(); ++i) {
    const DeviceConfig& d = fleet.devices[i];
    devices.append(QJsonObject{
        {QStringLiteral("id"), int(1 + i)},
        {QStringLiteral("address"), loopback},
        {QStringLiteral("dataPort"), d.dataPort},
        {QStringLiteral("statusPort"), d.statusPort},
        {QStringLiteral("name"), d.name},
        {QStringLiteral("serial"), QString::fromLatin1(d.serial)},
        {QStringLiteral("password"), QString::fromLatin1(d.password)},
        {QStringLiteral("audio"),
         QJsonObject{{QStringLiteral("address"), loopback}, {QStringLiteral("port"), d.audioPort}}},
    });
  }
  QJsonArray groups;
  QJsonArray memberships;
  for (size_t j = 0; j < fleet.sites.size(); ++j) {
    const SiteConfig& s = fleet.sites[j];
    const int groupId = int(10 + j);
    groups.append(QJsonObject{
        {QStringLiteral("id"), groupId},
        {QStringLiteral("name"), s.name},
        {QStringLiteral("x"), s.x},
        {QStringLiteral("y"), s.y},
        {QStringLiteral("presets"), s.presets},
    });
    for (size_t i = 0; i < fleet.devices.size(); ++i) {
      if (fleet.devices[i].site != s.name) continue;
      memberships.append(QJsonObject{{QStringLiteral("id"), int(100 + memberships.size())},
                                     {QStringLiteral("group"), groupId},
                                     {QStringLiteral("device"), int(1 + i)}});
    }
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("devices"), devices},
                                   {QStringLiteral("groups"), groups},
                                   {QStringLiteral("memberships"), memberships}});
}

}  // namespace qvsim
