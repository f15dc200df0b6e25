// qv7300ctl scan --directory FILE --site NAME --from MHZ --to MHZ --step KHZ --ref DBUV [--json]:
// connects to a free device of a site the way the device window does, runs one band scan and
// prints the stations found above the reference level and the number of scanned points.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "desktop/quit_signals.h"
#include "devicewin/device_session.h"
#include "tools/ctl/command.h"
#include "tools/ctl/core_session.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/site_lookup.h"
#include "tools/ctl/terminal_text.h"

namespace qvctl {
namespace {

using namespace qv;

constexpr const char* kUsage =
    "scan --directory FILE --site NAME --from MHZ --to MHZ --step KHZ --ref DBUV [--seconds N] "
    "[--json]";

struct Options {
  QString Directory, Site;
  double FromMHz = 0, ToMHz = 0;
  int StepPosition = 0;  // 1..3 for 5, 10, 15 kHz
  double RefDbuv = 0;
  double Seconds = 60;
  bool Json = false;
};

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "qv7300ctl scan: %s\n", why);
  std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
  return kExitUsage;
}

class Scan {
 public:
  Scan(const Options& options, const TGroupDevice* group)
      : options_(options), session_(group), core_(session_.Core()) {
    QObject::connect(&core_, &TDeviceCore::Changed, &core_,
                     [this](uint32_t changes) { OnChanged(changes); });
    ReportBusyAndRefused(
        core_, exit_, [this](const JsonLine& line, const QString& text) { Event(line, text); },
        [this] { Finish(); });
    // States before the core sees them, as the core ends a sweep cut short by a disconnect;
    // batches after the core's packet listener, so that each batch has been processed.
    QObject::connect(&session_, &TDeviceSession::StatusSeen, &session_,
                     [this](TConnStatus status) { OnStatus(status); });
    session_.Device().TogglePacketHandler(this, &Scan::OnPackets);
  }

  ~Scan() { session_.Device().TogglePacketHandler(this, &Scan::OnPackets); }

  void Start() { session_.Connect(); }

  void Finish() {
    if (finishing_) return;
    finishing_ = true;
    cut_ = !ended_;
    session_.End([] { QCoreApplication::exit(0); });
  }

  // The stations above the reference level and the number of points of a complete sweep.
  void PrintResult() {
    TBandAnalyzer& analyzer = core_.BandAnalyzer();
    const auto count = static_cast<long long>(analyzer.Points().size());
    if (!Complete()) {
      if (exit_ == kExitOk && granted_) {
        Event(JsonLine().Add("event", "no-scan").Add("count", count),
              QStringLiteral("no complete scan (%1 points)").arg(count));
      }
      return;
    }
    analyzer.SetRefLevel(options_.RefDbuv * 100);
    analyzer.DetectPeaks();
    for (const TPeak& peak : analyzer.Peaks()) {
      if (!peak.Visible) continue;
      Event(JsonLine()
                .Add("event", "peak")
                .Add("kHz", static_cast<long long>(peak.Frequency))
                .Add("level", peak.Level / 100.0),
            QStringLiteral("peak %1 MHz %2 dBuV")
                .arg(peak.Frequency / 1000.0, 0, 'f', 2)
                .arg(peak.Level / 100.0, 0, 'f', 2));
    }
    Event(JsonLine().Add("event", "points").Add("count", count).Add("ms", scanMs_),
          QStringLiteral("points %1 in %2 ms").arg(count).arg(scanMs_));
  }

  int ExitStatus() const {
    if (exit_ != kExitOk) return exit_;
    return Complete() ? kExitOk : kExitUnreachable;
  }

 private:
  void Event(const JsonLine& line, const QString& text) const {
    PrintReport(options_.Json, line, text);
  }

  void OnStatus(TConnStatus status) {
    const ReportFn report = [this](const JsonLine& line, const QString& text) {
      Event(line, text);
    };
    if (ReportUnreachable(core_, status, report)) {
      Finish();
    } else if (status == stDisconnected || status == stDisconnectedFromDevice) {
      if (finishing_) {
        QCoreApplication::exit(0);
        return;
      }
      Finish();
    }
  }

  void OnChanged(uint32_t changes) {
    if ((changes & ccControls) && core_.ControlsEnabled() && !granted_) {
      granted_ = true;
      StartScan();
    }
    if ((changes & ccScan) && started_ && !ended_ &&
        core_.BandScan().State() == TBandScanState::bsIdle) {
      ended_ = true;
      scanMs_ = sweepTimer_.elapsed();
    }
  }

  void StartScan() {
    const std::optional<TScanRequest> request =
        core_.StartScan(options_.FromMHz, options_.ToMHz, options_.StepPosition);
    if (!request) {
      Finish();
      return;
    }
    started_ = true;
    sweepTimer_.start();
    Event(JsonLine()
              .Add("event", "scan")
              .Add("fromKHz", request->FromKHz)
              .Add("toKHz", request->ToKHz)
              .Add("stepKHz", request->StepKHz),
          QStringLiteral("scan %1 - %2 MHz, step %3 kHz")
              .arg(request->FromKHz / 1000.0, 0, 'f', 2)
              .arg(request->ToKHz / 1000.0, 0, 'f', 2)
              .arg(request->StepKHz));
  }

  // A sweep that ended by itself (its last levels or a measurement frame), not by the end of the
  // run or of the link.
  bool Complete() const { return ended_ && !cut_ && core_.BandAnalyzer().HasScan(); }

  // Once the sweep has ended the result waits for the device to measure again: levels sent after
  // the end of the requested range come before that frame.
  void OnPackets(TDev*, const TChangeArray& packet, int length) {
    if (!ended_ || finishing_ || core_.BandScan().State() != TBandScanState::bsIdle) return;
    const int n = std::clamp(length, 0, int(packet.size()));
    for (int i = 0; i < n; ++i) {
      const QByteArray& data = packet[size_t(i)].Data;
      if (!data.isEmpty() && uint8_t(data[0]) == msg::kMeasurement) {
        Finish();
        return;
      }
    }
  }

  Options options_;
  TDeviceSession session_;
  TDeviceCore& core_;
  QElapsedTimer sweepTimer_;
  long long scanMs_ = 0;  // from the start message to the end of the sweep
  bool granted_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool cut_ = false;  // the run or the link ended before the sweep
  bool finishing_ = false;
  int exit_ = kExitOk;
};

int Run(const QStringList& args) {
  Options o;
  bool haveFrom = false, haveTo = false, haveRef = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (arg == QLatin1String("--json")) {
      o.Json = true;
    } else if (arg == QLatin1String("--directory") && hasValue) {
      o.Directory = args[++i];
    } else if (arg == QLatin1String("--site") && hasValue) {
      o.Site = args[++i];
    } else if (arg == QLatin1String("--from") && hasValue) {
      o.FromMHz = args[++i].toDouble(&ok);
      if (!ok || !std::isfinite(o.FromMHz)) return Usage("--from needs a frequency in MHz");
      haveFrom = true;
    } else if (arg == QLatin1String("--to") && hasValue) {
      o.ToMHz = args[++i].toDouble(&ok);
      if (!ok || !std::isfinite(o.ToMHz)) return Usage("--to needs a frequency in MHz");
      haveTo = true;
    } else if (arg == QLatin1String("--step") && hasValue) {
      const int step = args[++i].toInt(&ok);
      if (!ok || (step != 5 && step != 10 && step != 15))
        return Usage("--step must be 5, 10 or 15 (kHz)");
      o.StepPosition = step / TBandScan::kStepUnitKHz;
    } else if (arg == QLatin1String("--ref") && hasValue) {
      o.RefDbuv = args[++i].toDouble(&ok);
      if (!ok || !(o.RefDbuv > 0) || !std::isfinite(o.RefDbuv))
        return Usage("--ref needs a positive level in dBuV");
      haveRef = true;
    } else if (arg == QLatin1String("--seconds") && hasValue) {
      o.Seconds = args[++i].toDouble(&ok);
      if (!ok || !(o.Seconds > 0)) return Usage("--seconds needs a positive number");
    } else {
      return Usage();
    }
  }
  if (o.Directory.isEmpty() || o.Site.isEmpty() || !haveFrom || !haveTo || !haveRef ||
      o.StepPosition == 0)
    return Usage();

  const std::optional<SiteLookup> site = LookUpSite(o.Directory, o.Site);
  if (!site) return kExitUnreachable;

  Scan scan(o, site->Group);
  OnQuitSignal([&scan] { scan.Finish(); });
  QTimer::singleShot(int(std::min(o.Seconds, 1e6) * 1000), qApp, [&scan] { scan.Finish(); });
  scan.Start();
  QCoreApplication::exec();
  scan.PrintResult();
  return scan.ExitStatus();
}

}  // namespace

QV_CTL_COMMAND(scan, "scan", kUsage, Run);

}  // namespace qvctl
