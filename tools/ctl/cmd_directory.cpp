// qv7300ctl directory FILE [--json]: the display groups of a directory file with their members.
// Passwords are never printed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "fleet/directory_loader.h"
#include "tools/ctl/command.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

// Each device becomes one object with its id, name, address, both ports and serial. The nested
// audio object is added only when the device has audio.
QJsonObject DeviceJson(const qv::TDevice& device) {
  QJsonObject object{{"id", device.Id},
                     {"name", device.Name},
                     {"address", device.Address},
                     {"dataPort", device.DataPort},
                     {"statusPort", device.StatusPort},
                     {"serial", device.Serial}};
  // The audio address is written as text.
  if (device.HasAudio())
    object["audio"] =
        QJsonObject{{"address", device.AudioAddressText()}, {"port", device.AudioPort()}};
  return object;
}

// Each preset keeps its stored frequency. Its optional keys appear only when set: ps and expectPs
// when non-empty, pi, stereo and rds when present.
QJsonObject GroupJson(const qv::TGroupDevice& group) {
  QJsonArray presets, devices;
  for (const qv::TGroupPreset& preset : group.Presets) {
    QJsonObject object{{"frequency", preset.Frequency}};
    if (!preset.PsName.isEmpty()) object["ps"] = preset.PsName;
    const qv::TStationExpectations& expect = preset.Expectations;
    if (expect.Pi) object["pi"] = expect.Pi->Text();
    if (!expect.Ps.isEmpty()) object["expectPs"] = expect.Ps;
    // Stereo and rds hold the expected value, so an expectation of false is written as false. It
    // is not left out.
    if (expect.Stereo) object["stereo"] = *expect.Stereo;
    if (expect.Rds) object["rds"] = *expect.Rds;
    presets.append(object);
  }
  // Iterating the group yields device pointers, hence the dereference.
  for (const auto& device : group) devices.append(DeviceJson(*device));
  return QJsonObject{{"id", group.Id}, {"name", group.Name}, {"x", group.X},
                     {"y", group.Y},   {"presets", presets}, {"devices", devices}};
}

// The lines of a display group: the site, its presets and one line per device.
QStringList GroupLines(const qv::TGroupDevice& group) {
  // The first line names the site, as in "Hill (id 7, x 3, y 4)".
  QStringList lines{QStringLiteral("%1 (id %2, x %3, y %4)")
                        .arg(group.Name)
                        .arg(group.Id)
                        .arg(group.X)
                        .arg(group.Y)};
  if (!group.Presets.isEmpty()) {
    QStringList presets;
    // The frequency is divided by 100 and printed with two decimals, so 9810 prints as 98.10. A PS
    // name follows after one space when present.
    for (const qv::TGroupPreset& preset : group.Presets)
      presets << (QString::number(preset.Frequency / 100.0, 'f', 2) +
                  (preset.PsName.isEmpty() ? QString() : QLatin1Char(' ') + preset.PsName));
    lines << QStringLiteral("  presets: %1").arg(presets.join(QLatin1String(", ")));
  }
  // A group without devices still gets a line saying so. Otherwise it would show only its header.
  if (group.Count() == 0) lines << QStringLiteral("  no devices");
  for (const auto& device : group) {
    // An empty name prints as "-", so every device line keeps the same number of fields.
    QString text = QStringLiteral("  %1 %2 %3 data %4 status %5")
                       .arg(device->Id)
                       .arg(device->Name.isEmpty() ? QStringLiteral("-") : device->Name)
                       .arg(device->Address)
                       .arg(device->DataPort)
                       .arg(device->StatusPort);
    if (!device->Serial.isEmpty()) text += QStringLiteral(" serial %1").arg(device->Serial);
    if (device->HasAudio())
      text +=
          QStringLiteral(" audio %1:%2").arg(device->AudioAddressText()).arg(device->AudioPort());
    lines << text;
  }
  return lines;
}

int Run(const QStringList& args) {
  QStringList rest = args;
  // removeAll drops every "--json" wherever it appears, so repeating it is accepted.
  const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
  // Exactly one word must remain. A word starting with "--" is refused, so an unknown option is
  // never taken as the file name.
  if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--"))) {
    std::fprintf(stderr, "usage: qv7300ctl directory FILE [--json]\n");
    return kExitUsage;
  }
  const qv::TDirectoryLoadResult result = qv::LoadDirectoryFile(rest[0]);
  for (const qv::TDirectoryIssue& warning : result.Warnings)
    std::fprintf(stderr, "warning: %s\n", qPrintable(warning.Text()));
  if (!result.Ok()) {
    std::fprintf(stderr, "error: %s\n", qPrintable(result.Error().Text()));
    return kExitUnreachable;
  }
  const auto directory = result.Directory();
  // The JSON and text forms walk the display groups in the same index order.
  if (json) {
    // One display group per line.
    for (int i = 0; i < directory->DisplayGroupCount(); ++i) {
      // Compact output keeps each group on a single line. The trailing newline ends it.
      std::fputs(QJsonDocument(GroupJson(*directory->GetDisplayGroup(i)))
                     .toJson(QJsonDocument::Compact)
                     .constData(),
                 stdout);
      std::fputc('\n', stdout);
    }
  } else {
    for (int i = 0; i < directory->DisplayGroupCount(); ++i) {
      // Text goes line by line through PrintTextLine, the same path the other commands use for
      // their text output.
      for (const QString& line : GroupLines(*directory->GetDisplayGroup(i))) PrintTextLine(line);
    }
  }
  return kExitOk;
}

}  // namespace

// Registers the command under the name "directory" with its usage text and Run.
QV_CTL_COMMAND(directory, "directory", "directory FILE [--json]", Run);

}  // namespace qvctl
