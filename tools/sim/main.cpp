// qv7300sim: plays one or many QV7300 FM monitoring receivers on 127.0.0.1 for the client's tests
// and demos. Reports on stdout, one JSON object a line.
#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/sim/atomic_file.h"
#include "tools/sim/directory_file.h"
#include "tools/sim/event_log.h"
#include "tools/sim/options.h"
#include "tools/sim/quit_signals.h"
#include "tools/sim/simulated_device.h"

// Runs the simulator: parses the options, starts one SimulatedDevice per fleet entry, optionally
// writes the directory file, reports each device and then ready on stdout, and runs the event loop
// until a quit signal. Option errors, including the help text, exit with 2; start-up failures exit
// with 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qvsim::OptionsResult parsed = qvsim::ParseOptions(app.arguments());
  if (!parsed.Error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(parsed.Error));
    return 2;
  }
  qvsim::Fleet fleet = parsed.Options.Fleet;
  const QString signalError = qvsim::InstallQuitSignals(&app);
  if (!signalError.isEmpty()) {
    std::fprintf(stderr, "qv7300sim: %s\n", qPrintable(signalError));
    return 1;
  }

  std::vector<std::unique_ptr<qvsim::SimulatedDevice>> devices;
  for (size_t i = 0; i < fleet.Devices.size(); ++i) {
    auto device = std::make_unique<qvsim::SimulatedDevice>(int(i), fleet.Devices[i]);
    const QString err = device->Listen();
    if (!err.isEmpty()) {
      std::fprintf(stderr, "qv7300sim: device %zu: %s\n", i + 1, qPrintable(err));
      return 1;
    }
    // Copies back the ports the device actually bound, which differ from the configured ones when
    // the ports are 0 and ephemeral, so the directory file and the events show the real ports.
    fleet.Devices[i].DataPort = device->dataPort();
    fleet.Devices[i].StatusPort = device->statusPort();
    fleet.Devices[i].AudioPort = device->audioPort();
    devices.push_back(std::move(device));
  }

  // Written only after every device listens, with mode 0600 and through an atomic replace.
  if (!parsed.Options.DirectoryFile.isEmpty()) {
    const QByteArray json = qvsim::BuildDirectory(fleet).toJson(QJsonDocument::Indented);
    const auto result = qvsim::WriteFileAtomically(parsed.Options.DirectoryFile, json, 0600);
    if (result != qvsim::WriteResult::Ok) {
      std::fprintf(stderr, "qv7300sim: directory file %s: %s\n",
                   qPrintable(parsed.Options.DirectoryFile), qvsim::Describe(result));
      return 1;
    }
  }

  for (const auto& d : devices) {
    qvsim::EmitEvent({{"event", QStringLiteral("listening")},
                      {"index", d->index()},
                      {"serial", QString::fromLatin1(d->config().Serial)},
                      {"dataPort", d->dataPort()},
                      {"statusPort", d->statusPort()},
                      {"audioPort", d->audioPort()}});
  }
  // Emitted after all the listening events, so a reader knows the whole fleet is up.
  qvsim::EmitEvent({{"event", QStringLiteral("ready")}});
  const int rc = app.exec();
  // Destroys the devices before main returns the loop's exit code.
  devices.clear();
  return rc;
}
