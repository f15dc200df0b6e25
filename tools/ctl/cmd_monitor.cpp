// qv7300ctl monitor --directory FILE --site NAME [--seconds N] [--tune MHZ] [--alarms]
// [--history FILE] [--json|--csv]: connects to a free device of a site the way the device window
// does (member choice through the status ports, login, measurement processing) and prints the
// values of every refresh tick, every RDS text that changes and a summary at the end; with
// --alarms also every alarm event (thresholds and times from the settings file beside the
// directory), with --history it records into that history file.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "desktop/quit_signals.h"
#include "devicewin/device_session.h"
#include "settings/config_store.h"
#include "supervise/site_supervisor.h"
#include "tools/ctl/alarm_json.h"
#include "tools/ctl/command.h"
#include "tools/ctl/core_session.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/site_lookup.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

using namespace qv;

// One usage text serves both the error messages and the command registration.
constexpr const char* kUsage =
    "monitor --directory FILE --site NAME [--seconds N] [--tune MHZ] [--alarms] [--history FILE]\n"
    "                  [--json|--csv]";

enum class OutputFormat { Text, Json, Csv };

// Run fills these options. Seconds is always positive and gives the length of the run.
struct Options {
  QString Directory, Site;
  double Seconds = 10;
  double TuneMhz = 0;  // 0: do not tune
  bool Alarms = false;
  // When History names a file, a recorder is created and, with it, a supervisor, even without
  // --alarms.
  QString History;  // empty: no recording
  OutputFormat Format = OutputFormat::Text;
};

// Prints the optional reason before the usage line and returns kExitUsage for a direct return.
int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "qv7300ctl monitor: %s\n", why);
  std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
  return kExitUsage;
}

// The RDS fields in the order they are reported.
struct RdsField {
  const char* Name;
  // Text returns the field's current text. An empty result means the field is unset and nothing is
  // printed for it.
  QString (*Text)(const TRdsTexts&);
};
const RdsField kRdsFields[] = {
    {"PI", [](const TRdsTexts& t) { return t.Pi; }},
    {"PTY", [](const TRdsTexts& t) { return t.Pty; }},
    {"PS", [](const TRdsTexts& t) { return t.Ps; }},
    {"TP", [](const TRdsTexts& t) { return t.Tp; }},
    {"TA", [](const TRdsTexts& t) { return t.Ta; }},
    {"MS", [](const TRdsTexts& t) { return t.Ms; }},
    {"DI", [](const TRdsTexts& t) { return t.Di; }},
    {"DIALL", [](const TRdsTexts& t) { return t.DiAll; }},
    {"RTA", [](const TRdsTexts& t) { return t.RadioTextA; }},
    {"RTB", [](const TRdsTexts& t) { return t.RadioTextB; }},
    {"CT",
     [](const TRdsTexts& t) {
       // The clock-time field prints only once a day is known. Hour and minute are trimmed of
       // padding.
       if (t.Day.isEmpty()) return QString();
       return QStringLiteral("%1 %2 %3 %4 %5:%6 %7")
           .arg(t.Weekday, t.Day, t.Month, t.Year, t.Hour.trimmed(), t.Minute.trimmed(), t.Offset);
     }},
    {"AF",
     [](const TRdsTexts& t) {
       // Method, count and list; nothing while no list has been received since the last clear.
       if (t.AfMethod == TRdsDecoder().Texts().AfMethod) return QString();
       return QStringLiteral("%1 %2: %3").arg(t.AfMethod, t.AfCount, t.AfList.join(u','));
     }},
    {"QUALITY", [](const TRdsTexts& t) { return t.Quality; }},
    {"BER", [](const TRdsTexts& t) { return t.Ber; }},
};
// This count also sizes rds_, which keeps its indexes aligned with kRdsFields.
constexpr size_t kRdsFieldCount = sizeof(kRdsFields) / sizeof(kRdsFields[0]);

// Runs one monitoring session. The constructor wires the recorder, supervisor and signal handlers,
// and Start prints the CSV header and connects. Finish ends the session once and leaves the event
// loop. After the loop, Run calls PrintSummary and ExitStatus.
class Monitor {
 public:
  // core_ is bound to the session's core, so session_ must be declared before core_.
  // StartRecording runs first because StartAlarms hands recorder_ to the supervisor.
  Monitor(const Options& options, const TGroupDevice* group, const TAlarmConfig& alarms)
      : options_(options), session_(group), core_(session_.Core()) {
    StartRecording();
    // A supervisor is also created for recording alone. Its alarm events are printed only with
    // --alarms.
    if (options_.Alarms || recorder_) StartAlarms(alarms);
    QObject::connect(&session_, &TDeviceSession::StatusSeen, &session_,
                     [this](TConnStatus status) { OnStatus(status); });
    core_.SetActivePage(TDevicePage::Rds);  // quality and group detector follow every frame
    QObject::connect(&core_, &TDeviceCore::Changed, &core_,
                     [this](uint32_t changes) { OnChanged(changes); });
    // The report callback prints busy and refused states in the chosen format, and the second
    // callback ends the run. exit_ is handed over too, and ExitStatus returns it first when it is
    // not kExitOk.
    ReportBusyAndRefused(
        core_, exit_, [this](const JsonLine& line, const QString& text) { Event(line, text); },
        [this] { Finish(); });
  }

  void Start() {
    // The CSV header is printed before connecting, so it precedes every row. Its columns match the
    // rows written by PrintValues.
    if (options_.Format == OutputFormat::Csv) {
      QStringList header{QStringLiteral("time"), QStringLiteral("freqKHz")};
      for (const char* key : kQuantityKeys) header << QString::fromLatin1(key);
      header << QStringLiteral("stereo") << QStringLiteral("rdsPresent");
      std::printf("%s\n", qPrintable(header.join(u',')));
      std::fflush(stdout);
    }
    session_.Connect();
  }

  // finishing_ makes later calls from the timer, a quit signal or a status change return at once.
  // The End callback exits the event loop with 0.
  void Finish() {
    if (finishing_) return;
    finishing_ = true;
    session_.End([] { QCoreApplication::exit(0); });
  }

  // Overshoot is the percentage of the first MPX distribution bin whose value equals the
  // collector's low limit, or 0 if there is no such bin. The measure time runs from the
  // collector's start to now, or is 0 when no value has arrived.
  void PrintSummary() {
    const TDeviceCollectors& c = core_.Collectors();
    const TValueCollector& total = c[qtMpx];
    double overshoot = 0;
    bool found = false;
    total.Distribution().ForEachBin([&](const TDistributionBin& bin) {
      if (found || bin.Value != total.LowLimit()) return;
      found = true;
      overshoot = bin.Percentage;
    });
    const int64_t measureMs =
        total.ValueCount() ? ClockTimeMs(clock_.LocalNow()) - ClockTimeMs(total.StartTime()) : 0;
    // CSV output ends here without a summary line.
    if (options_.Format == OutputFormat::Csv) return;
    JsonLine line;
    line.Add("event", "summary");
    QStringList text;
    for (size_t i = 0; i < c.size(); ++i) {
      JsonLine q;
      q.Add("min", c[i].MinValue()).Add("max", c[i].MaxValue()).Add("mean", c[i].Mean());
      q.Add("count", static_cast<long long>(c[i].ValueCount()));
      // Each quantity becomes a nested object of min, max, mean and count under its key.
      line.AddRaw(kQuantityKeys[i], q.Text());
      // In text, min and max have one decimal and the mean has two.
      text << QStringLiteral("%1 min %2 max %3 mean %4")
                  .arg(QString::fromLatin1(kQuantityKeys[i]))
                  .arg(c[i].MinValue(), 0, 'f', 1)
                  .arg(c[i].MaxValue(), 0, 'f', 1)
                  .arg(c[i].Mean(), 0, 'f', 2);
    }
    line.Add("overshootLimit", total.LowLimit()).Add("overshoot", overshoot);
    line.Add("measureTime", MeasureTimeText(measureMs))
        .Add("measureMs", static_cast<long long>(measureMs));
    text << QStringLiteral("overshoot at %1 kHz: %2 %, measure time %3")
                .arg(total.LowLimit(), 0, 'f', 1)
                .arg(overshoot, 0, 'f', 1)
                .arg(MeasureTimeText(measureMs));
    if (options_.Format == OutputFormat::Json) {
      line.Print();
    } else {
      for (const QString& part : text) PrintTextLine(part);
    }
  }

  // A status recorded in exit_ takes precedence. Otherwise the run succeeds only if control of the
  // device was granted at some point.
  int ExitStatus() const {
    if (exit_ != kExitOk) return exit_;
    return granted_ ? kExitOk : kExitUnreachable;
  }

 private:
  // Without --history, recorder_ stays null, and StartAlarms passes that null on.
  void StartRecording() {
    if (options_.History.isEmpty()) return;
    THistoryRecorderOptions history;
    history.Path = options_.History;
    recorder_ = std::make_unique<THistoryRecorder>(history);
    // Both recorder messages go to stderr, leaving stdout to the chosen output format.
    QObject::connect(recorder_.get(), &THistoryRecorder::fileMovedAside, recorder_.get(),
                     [](const QString& message) { PrintTextLine(message, stderr); });
    QObject::connect(recorder_.get(), &THistoryRecorder::recordingStopped, recorder_.get(),
                     [](const THistoryResult& reason) { PrintTextLine(reason.Message, stderr); });
  }

  void StartAlarms(const TAlarmConfig& alarms) {
    supervisor_ = new TSiteSupervisor(session_, alarms, recorder_.get(), options_.History);
    // Without --alarms, the supervisor still runs for recording, but nothing prints its events.
    if (!options_.Alarms) return;
    QObject::connect(supervisor_, &TSiteSupervisor::AlarmEvent, supervisor_,
                     [this](const TAlarmEvent& event) {
                       const QString site = supervisor_->SiteName();
                       Event(AlarmEventJson(event, site), AlarmEventText(event, site));
                     });
  }

  // CSV prints no events. Only the value rows appear on stdout.
  void Event(const JsonLine& line, const QString& text) const {
    if (options_.Format == OutputFormat::Json) {
      line.Print();
    } else if (options_.Format == OutputFormat::Text) {
      PrintTextLine(text);
    }
  }

  // Either an unreachable report or a disconnect ends the run through Finish.
  void OnStatus(TConnStatus status) {
    const ReportFn report = [this](const JsonLine& line, const QString& text) {
      Event(line, text);
    };
    if (ReportUnreachable(core_, status, report)) {
      Finish();
    } else if (status == stDisconnected || status == stDisconnectedFromDevice) {
      Finish();
    }
  }

  void OnChanged(uint32_t changes) {
    // This runs only the first time the controls become enabled, so --tune is applied at most once
    // per run.
    if ((changes & ccControls) && core_.ControlsEnabled() && !granted_) {
      granted_ = true;
      if (options_.TuneMhz > 0) core_.PressSet(options_.TuneMhz);
    }
    // One change can carry both bits. The values are then printed before the RDS lines.
    if (changes & ccRefreshTick) PrintValues();
    if (changes & ccRds) PrintRds();
  }

  void PrintValues() {
    const TDisplayState& d = core_.Display();
    const TFrameQuantities& q = core_.LastFrame();
    // A CSV row holds the local clock in ms, the frequency and each frame quantity with 6
    // significant digits, then stereo and rds as 1 or 0.
    if (options_.Format == OutputFormat::Csv) {
      QStringList row{QString::number(ClockTimeMs(clock_.LocalNow())),
                      QString::number(d.FrequencyKHz)};
      for (const double v : q) row << QString::number(v, 'g', 6);
      row << QString::number(d.Stereo ? 1 : 0) << QString::number(d.Rds ? 1 : 0);
      std::printf("%s\n", qPrintable(row.join(u',')));
      std::fflush(stdout);
      return;
    }
    JsonLine line;
    line.Add("event", "values").Add("freqKHz", d.FrequencyKHz);
    QString text = QStringLiteral("%1 kHz").arg(d.FrequencyKHz);
    // The frame quantities are paired with kQuantityKeys by index, as in the CSV header and the
    // summary.
    for (size_t i = 0; i < q.size(); ++i) {
      line.Add(kQuantityKeys[i], q[i]);
      text +=
          QStringLiteral(" %1=%2").arg(QString::fromLatin1(kQuantityKeys[i])).arg(q[i], 0, 'f', 1);
    }
    line.Add("stereo", d.Stereo).Add("rdsPresent", d.Rds);
    // " stereo" and " rds" are appended only when they are set.
    text += QStringLiteral("%1%2").arg(d.Stereo ? QStringLiteral(" stereo") : QString(),
                                       d.Rds ? QStringLiteral(" rds") : QString());
    Event(line, text);
  }

  void PrintRds() {
    const TRdsTexts& t = core_.Rds().Texts();
    for (size_t i = 0; i < kRdsFieldCount; ++i) {
      const QString value = kRdsFields[i].Text(t);
      // Only changed fields are printed. A field that becomes empty is remembered but not printed,
      // so its next value is printed again.
      if (value == rds_[i]) continue;
      rds_[i] = value;
      if (value.isEmpty()) continue;
      Event(JsonLine().Add("event", "rds").Add("field", kRdsFields[i].Name).Add("text", value),
            QStringLiteral("%1: %2").arg(QString::fromLatin1(kRdsFields[i].Name), value));
    }
  }

  Options options_;
  TCoreClock clock_;
  // recorder_ is declared before session_, so it is destroyed after the session.
  std::unique_ptr<THistoryRecorder> recorder_;  // outlives the session
  TDeviceSession session_;
  TDeviceCore& core_;
  TSiteSupervisor* supervisor_ = nullptr;  // owned by session_
  // Each entry holds the last text of the RDS field with the same index. All start empty, so the
  // first non-empty value of a field is printed.
  std::array<QString, kRdsFieldCount> rds_;
  bool granted_ = false;
  // Set by the first Finish call, so that End is requested only once.
  bool finishing_ = false;
  int exit_ = kExitOk;
};

int Run(const QStringList& args) {
  Options o;
  bool json = false, csv = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (arg == QLatin1String("--json")) {
      json = true;
    } else if (arg == QLatin1String("--csv")) {
      csv = true;
    } else if (arg == QLatin1String("--alarms")) {
      o.Alarms = true;
    } else if (arg == QLatin1String("--history") && hasValue) {
      o.History = args[++i];
    } else if (arg == QLatin1String("--directory") && hasValue) {
      o.Directory = args[++i];
    } else if (arg == QLatin1String("--site") && hasValue) {
      o.Site = args[++i];
    } else if (arg == QLatin1String("--seconds") && hasValue) {
      o.Seconds = args[++i].toDouble(&ok);
      // The negated test refuses zero, negative values and NaN.
      if (!ok || !(o.Seconds > 0)) return Usage("--seconds needs a positive number");
    } else if (arg == QLatin1String("--tune") && hasValue) {
      o.TuneMhz = args[++i].toDouble(&ok);
      if (!ok || !(o.TuneMhz > 0)) return Usage("--tune needs a frequency in MHz");
    } else {
      return Usage();
    }
  }
  if (o.Directory.isEmpty() || o.Site.isEmpty()) return Usage();
  // Only one of JSON and CSV can be chosen. Without either flag, the output is text.
  if (json && csv) return Usage("--json and --csv exclude each other");
  o.Format = json ? OutputFormat::Json : csv ? OutputFormat::Csv : OutputFormat::Text;

  const std::optional<SiteLookup> site = LookUpSite(o.Directory, o.Site);
  // A site that cannot be found exits with kExitUnreachable before any connection is made.
  if (!site) return kExitUnreachable;

  TConfigData config = DefaultConfig();
  // The defaults are filled first. LoadConfig then reads the settings file beside the directory
  // into them, including the alarm thresholds the monitor uses.
  LoadConfig(config, SettingsBeside(o.Directory));
  Monitor monitor(o, site->Group, config.Alarms);
  // A quit signal ends the run the same way the timer does.
  OnQuitSignal([&monitor] { monitor.Finish(); });
  // Seconds is capped at 1e6 before it is converted, so the ms value (at most 1e9) fits in an int.
  // 2.5 s becomes 2500 ms.
  QTimer::singleShot(int(std::min(o.Seconds, 1e6) * 1000), qApp, [&monitor] { monitor.Finish(); });
  monitor.Start();
  // The loop runs until Finish's End callback exits it. Its return value is ignored.
  QCoreApplication::exec();
  // The summary is printed after the loop, from the collectors the monitor still holds.
  monitor.PrintSummary();
  return monitor.ExitStatus();
}

}  // namespace

// Registers the command under the name "monitor".
QV_CTL_COMMAND(monitor, "monitor", kUsage, Run);

}  // namespace qvctl
