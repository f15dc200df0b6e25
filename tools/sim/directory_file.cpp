/*
 * Turns a Fleet into the client's JSON directory: a device list addressed at loopback, one group
 * per site, and memberships that link devices to sites by name. Ids come from list positions, so
 * reordering the fleet changes every id.
 */
#include "tools/sim/directory_file.h"

#include <QJsonArray>
#include <QJsonObject>

#include "tools/sim/windows1252.h"

namespace qvsim {

QJsonDocument BuildDirectory(const Fleet& fleet) {
  const QString loopback = QStringLiteral("127.0.0.1");
  QJsonArray devices;
  for (size_t i = 0; i < fleet.Devices.size(); ++i) {
    const DeviceConfig& d = fleet.Devices[i];
    devices.append(QJsonObject{
        {QStringLiteral("id"), int(1 + i)},
        {QStringLiteral("address"), loopback},
        {QStringLiteral("dataPort"), d.DataPort},
        {QStringLiteral("statusPort"), d.StatusPort},
        {QStringLiteral("name"), d.Name},
        {QStringLiteral("serial"), QString::fromLatin1(d.Serial)},
        {QStringLiteral("password"), FromWindows1252(d.Password)},
        {QStringLiteral("audio"),
         QJsonObject{{QStringLiteral("address"), loopback}, {QStringLiteral("port"), d.AudioPort}}},
    });
  }
  QJsonArray groups;
  QJsonArray memberships;
  for (size_t j = 0; j < fleet.Sites.size(); ++j) {
    const SiteConfig& s = fleet.Sites[j];
    const int groupId = int(10 + j);
    groups.append(QJsonObject{
        {QStringLiteral("id"), groupId},
        {QStringLiteral("name"), s.Name},
        {QStringLiteral("x"), s.X},
        {QStringLiteral("y"), s.Y},
        {QStringLiteral("presets"), s.Presets},
    });
    // Every device is checked against every site. A device whose Site matches no site gets no
    // membership; a name shared by two sites gives it two memberships.
    for (size_t i = 0; i < fleet.Devices.size(); ++i) {
      if (fleet.Devices[i].Site != s.Name) continue;
      // Membership ids follow append order across all sites: 100, 101, and so on.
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
