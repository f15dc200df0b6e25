/*
 * Turns the command line into the fleet. It builds one DeviceConfig of defaults from the options,
 * then either parses a fleet file that overrides them per device or makes --devices copies,
 * assigns the ports and reads each device's timeline file. Number options are checked against
 * ranges through a lambda that keeps the first error and skips the rest. Every failure ends as an
 * error text in OptionsResult rather than an exit.
 */
#include "tools/sim/options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>

#include "tools/sim/timeline.h"
#include "tools/sim/windows1252.h"

namespace qvsim {

namespace {

// The option's value as a number within [low, high]; an error text otherwise.
QString ReadNumber(const QCommandLineParser& p, const QCommandLineOption& o, double low,
                   double high, double& out) {
  bool ok = false;
  const double v = p.value(o).toDouble(&ok);
  // The negated range test also rejects NaN, which compares false both ways.
  if (!ok || !(v >= low && v <= high))
    return QStringLiteral("--%1 must be a number from %2 to %3")
        .arg(o.names().first())
        .arg(low)
        .arg(high);
  out = v;
  return {};
}

// Without a value name the option is a flag.
QCommandLineOption Opt(const char* name, const char* help, const char* value = nullptr) {
  if (!value) return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help));
  return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                            QString::fromLatin1(value));
}

// Reads every device's timeline file; an error naming the file and the line otherwise.
QString LoadTimelines(Fleet& fleet) {
  for (DeviceConfig& d : fleet.Devices) {
    // Devices without a timeline file keep the timeline they already have.
    if (d.TimelineFile.isEmpty()) continue;
    QFile f(d.TimelineFile);
    if (!f.open(QIODevice::ReadOnly))
      return QStringLiteral("cannot read the timeline file %1").arg(d.TimelineFile);
    TimelineResult t = ParseTimeline(f.readAll());
    if (!t.Error.isEmpty()) return QStringLiteral("timeline %1: %2").arg(d.TimelineFile, t.Error);
    d.Timeline = std::move(t.Entries);
  }
  return {};
}

}  // namespace

OptionsResult ParseOptions(const QStringList& args) {
  OptionsResult r;
  QCommandLineParser p;
  p.setApplicationDescription(
      QStringLiteral("Simulates QV7300 FM monitoring receivers on 127.0.0.1."));
  p.addHelpOption();
  const auto port = Opt("port",
                        "Data port of the first device; device i uses P+3i (data), P+3i+1 "
                        "(status), P+3i+2 (audio). 0: ephemeral ports.",
                        "P");
  const auto devices = Opt("devices", "Number of simulated devices (default 1).", "N");
  const auto fleet = Opt("fleet", "Fleet file (JSON) with sites and devices.", "FILE");
  const auto password = Opt("password", "Access password (default qv7300).", "PW");
  const auto passwordFile =
      Opt("password-file", "Read the access password from the first line of FILE.", "FILE");
  const auto serial = Opt("serial", "Serial of the first device (default SIM00001).", "SN");
  const auto rate = Opt("rate", "Measurement frames per second (default 50).", "HZ");
  const auto frameSize = Opt("frame-size", "Measurement frame length, 60 or 64 (default 64).", "N");
  const auto firmware = Opt("firmware", "Firmware version text (default 2.5.0).", "TEXT");
  const auto frequency = Opt("frequency", "Initial tuning in MHz.", "MHZ");
  const auto rfThreshold =
      Opt("rf-threshold", "RF alarm threshold in dBuV (default 25; 0 = none).", "DBUV");
  const auto seed = Opt("seed", "Seed of the simulated noise.", "N");
  const auto writeDirectory =
      Opt("write-directory", "Write the client's directory file for the fleet.", "FILE");
  const auto loginCode = Opt("login-code", "Answer every login with this code (0..255).", "N");
  const auto statusMode = Opt("status-mode", "Fixed mode answered on the status port.", "M");
  const auto statusDelay =
      Opt("status-delay", "The status port answers MS milliseconds after the request.", "MS");
  const auto timeline =
      Opt("timeline",
          "Faults over time: lines \"SECONDS QUANTITY VALUE\", seconds from each device's first "
          "login (see docs/simulator.md).",
          "FILE");
  const auto silentAfter =
      Opt("silent-after", "A data session sends nothing after SEC seconds.", "SEC");
  const auto audioMetaint = Opt("audio-metaint", "In-band audio metadata every N bytes.", "N");
  const auto audioKbps = Opt("audio-kbps", "MP3 bit rate of the audio stream (default 128).", "N");
  // These audio flags and the fault flags below are added unnamed and looked up again by their
  // name string.
  p.addOptions({audioMetaint, audioKbps, Opt("audio-404", "The audio port answers 404."),
                Opt("audio-close", "The audio stream closes two seconds in."),
                Opt("audio-silent", "The audio stream goes silent two seconds in.")});
  p.addOptions({port, devices, fleet, password, passwordFile, serial, rate, frameSize, firmware,
                frequency, rfThreshold, seed, writeDirectory, loginCode, statusMode, statusDelay,
                silentAfter, timeline});
  // Each fault option's name is also the text given to SetFault.
  const char* faultNames[] = {"refuse", "status-refuse",   "status-silent", "status-close",
                              "silent", "close-mid-frame", "garbage",       "frame-around-login"};
  for (const char* f : faultNames) p.addOption(Opt(f, "Fault injection."));

  if (!p.parse(args)) {
    r.Error = p.errorText();
    return r;
  }
  // The help text comes back as an error, so main prints it to stderr and exits with 2.
  if (p.isSet(QStringLiteral("help"))) {
    r.Error = p.helpText();
    return r;
  }
  if (!p.positionalArguments().isEmpty()) {
    r.Error = QStringLiteral("unexpected argument %1").arg(p.positionalArguments().first());
    return r;
  }

  DeviceConfig d;
  d.Password = "qv7300";
  d.Serial = "SIM00001";
  double v = 0;
  QString err;
  // Reads option o into v only while no error is pending and the option is given. It returns true
  // only for a valid value, so a failing option leaves its default and the first error stands.
  auto number = [&](const QCommandLineOption& o, double low, double high) {
    if (err.isEmpty() && p.isSet(o)) return (err = ReadNumber(p, o, low, high, v)).isEmpty();
    return false;
  };
  if (p.isSet(password)) d.Password = ToWindows1252(p.value(password));
  if (p.isSet(passwordFile)) {
    QFile f(p.value(passwordFile));
    if (!f.open(QIODevice::ReadOnly)) {
      r.Error = QStringLiteral("cannot read the password file");
      return r;
    }
    // Only the first line counts, read up to a bounded length; the loop strips LF and CRLF
    // endings.
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    d.Password = PasswordFromFileLine(line);
  }
  d.TimelineFile = p.value(timeline);
  // Serials keep at most 8 Latin-1 bytes.
  if (p.isSet(serial)) d.Serial = p.value(serial).toLatin1().left(8);
  if (p.isSet(firmware)) d.Firmware = p.value(firmware).toLatin1();
  if (number(rate, 0.1, 1000)) d.RateHz = v;
  // The range 60..64 lets through 61 to 63, which the next test rejects.
  if (number(frameSize, 60, 64)) {
    d.FrameSize = int(v);
    if (d.FrameSize != 60 && d.FrameSize != 64)
      err = QStringLiteral("--frame-size must be 60 or 64");
  }
  // MHz to 10 kHz units, rounded: 98.1 becomes 9810.
  if (number(frequency, 60, 120)) d.Frequency10kHz = uint16_t(std::lround(v * 100));
  // Truncates: 25.7 gives 25.
  if (number(rfThreshold, 0, 255)) d.RfThresholdDbuv = uint8_t(v);
  // Without --seed each run gets a system-random seed; an invalid --seed leaves the default, but
  // its error ends the parse.
  if (number(seed, 0, 4294967295.0))
    d.Seed = quint32(v);
  else if (!p.isSet(seed))
    d.Seed = QRandomGenerator::system()->generate();
  if (number(loginCode, 0, 255)) d.LoginCode = uint8_t(v);
  if (number(statusMode, 0, 255)) d.StatusMode = uint8_t(v);
  if (number(statusDelay, 0, 600000)) d.StatusDelayMs = int(v);
  if (number(silentAfter, 0.001, 86400)) d.Faults.SilentAfterSec = v;
  for (const char* f : faultNames)
    if (p.isSet(QString::fromLatin1(f))) SetFault(d.Faults, QString::fromLatin1(f));
  if (number(audioMetaint, 0, 1 << 20)) d.Audio.Metaint = int(v);
  if (number(audioKbps, 32, 320)) d.Audio.Kbps = int(v);
  // When several audio faults are given, the last of these three tests wins: --audio-404 with
  // --audio-silent gives GoSilent.
  if (p.isSet(QStringLiteral("audio-404"))) d.Audio.Fault = AudioFault::NotFound;
  if (p.isSet(QStringLiteral("audio-close"))) d.Audio.Fault = AudioFault::CloseMidStream;
  if (p.isSet(QStringLiteral("audio-silent"))) d.Audio.Fault = AudioFault::GoSilent;
  // The count is unused when a fleet file is given.
  int count = 1;
  if (number(devices, 1, 1000)) count = int(v);
  quint16 base = kDefaultBasePort;
  // Option errors stop here, before any fleet file is opened.
  if (!err.isEmpty()) {
    r.Error = err;
    return r;
  }

  if (p.isSet(fleet)) {
    QFile f(p.value(fleet));
    if (!f.open(QIODevice::ReadOnly)) {
      r.Error = QStringLiteral("cannot read the fleet file %1").arg(p.value(fleet));
      return r;
    }
    // Timeline names in the fleet file resolve against the fleet file's absolute folder.
    FleetResult fr = ParseFleet(f.readAll(), d, base, QFileInfo(f).absolutePath());
    if (!fr.Error.isEmpty()) {
      r.Error = fr.Error;
      return r;
    }
    r.Options.Fleet = std::move(fr.Fleet);
  } else {
    // With --frequency every device keeps that tuning instead of cycling through the stations.
    r.Options.Fleet = DefaultFleet(d, count, p.isSet(frequency));
  }
  // An explicit --port wins over the fleet file's basePort.
  if (number(port, 0, 65535)) base = quint16(v);
  // Ports, then timelines, run only while no error is pending, and r.Error carries whichever step
  // failed first.
  if (err.isEmpty()) err = AssignPorts(r.Options.Fleet, base);
  if (err.isEmpty()) err = LoadTimelines(r.Options.Fleet);
  r.Error = err;
  // The directory file name is filled in even when an error is returned; main checks Error first.
  r.Options.DirectoryFile = p.value(writeDirectory);
  return r;
}

}  // namespace qvsim
