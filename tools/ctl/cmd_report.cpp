// qv7300ctl report --directory FILE --site NAME [--seconds N] [--scan FROM_MHZ TO_MHZ STEP_KHZ]
// [--mono] [--history DURATION [--history-db FILE]] --pdf OUT.pdf: connects to a free device of a
// site the way the device window does, runs a band scan when asked, collects measurements for N
// seconds and writes the window's printed report to a PDF file. The chart pages are made off screen
// over the session's core, so no display is needed: the pages, headers and legends are those
// "Print" gives in the window. With --history the history pages of the tuned frequency over the
// last DURATION (90s, 30m, 24h, 7d, 2w) follow them.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <memory>

#include "client/translation.h"
#include "desktop/quit_signals.h"
#include "devicewin/device_session.h"
#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "gui/devicewin/report_pages.h"
#include "gui/devicewin/spectrum_tab.h"
#include "gui/history/history_report.h"
#include "gui/report/report_print.h"
#include "history/history_path.h"
#include "settings/config_store.h"
#include "tools/ctl/command.h"
#include "tools/ctl/core_session.h"
#include "tools/ctl/json_line.h"
#include "tools/ctl/site_lookup.h"
#include "tools/ctl/time_arg.h"

namespace qvctl {
namespace {

using namespace qv;

constexpr const char* kUsage =
    "report --directory FILE --site NAME [--seconds N] [--scan FROM_MHZ TO_MHZ STEP_KHZ] [--mono] "
    "[--history DURATION [--history-db FILE]] --pdf OUT.pdf";

// The pages are drawn at the size of the page area of a device window of 1100 x 760 pixels, so
// the charts have room on a landscape page.
constexpr QSize kPageSize(1100, 640);
// A sweep that has not ended after this long is given up, so that a scheduled run ends.
constexpr int kScanLimitMs = 300000;

struct Options {
  QString Directory, Site, Pdf;
  double Seconds = 180;  // the whole time chart
  bool Scan = false;
  double FromMHz = 0, ToMHz = 0;
  int StepPosition = 0;  // 1..3 for 5, 10, 15 kHz
  bool Monochrome = false;
  int64_t HistoryMs = 0;  // 0: no history pages
  QString HistoryDb;      // empty: the history of the directory's configuration folder
};

// "90s", "30m", "24h", "7d", "2w" in ms, read as the times back from now of the other commands
// without their minus, up to twenty years; 0 for anything else.
int64_t ParseDuration(const QString& text) {
  constexpr int64_t kLongestMs = 20 * 366 * 24 * 3600'000LL;
  if (text.startsWith(u'-')) return 0;
  const std::optional<int64_t> back = ParseTimeArg(u'-' + text, 0);
  return back && *back < 0 && -*back <= kLongestMs ? -*back : 0;
}

int Usage(const char* why = nullptr) {
  if (why) std::fprintf(stderr, "qv7300ctl report: %s\n", why);
  std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
  return kExitUsage;
}

void Say(const QString& text) {
  std::printf("%s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

// Reports are drawn off screen, also where a display is at hand.
std::unique_ptr<QCoreApplication> MakeOffscreenApp(int& argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QApplication>(argc, argv);
}

class Report {
 public:
  Report(const Options& options, const TGroupDevice* group, const TConfigData& config)
      : options_(options),
        siteId_(group->Id),
        siteName_(group->Name),
        session_(group),
        core_(session_.Core()) {
    core_.ApplyConfig(config);
    pages_ = std::make_unique<TReportPages>(core_, kPageSize);
    // The program draws its logo on every chart.
    QObject::connect(
        pages_.get(), &TReportPages::ChartDrawing, pages_.get(),
        [](const TChart* chart, QPainter* painter) { DrawChartLogo(*painter, *chart); });
    const int minutes = std::clamp(int(std::ceil(options_.Seconds / 60)), 1, 3);
    pages_->SpectrumTab()->Span()->setValue(minutes);

    // The pages follow every change first; the run watches for the grant and the scan's end.
    QObject::connect(&core_, &TDeviceCore::Changed, pages_.get(),
                     [this](uint32_t changes) { OnChanged(changes); });
    ReportBusyAndRefused(
        core_, exit_, [](const JsonLine&, const QString& text) { Say(text); },
        [this] { Finish(); });
    QObject::connect(&session_, &TDeviceSession::StatusSeen, pages_.get(),
                     [this](TConnStatus status) { OnStatus(status); });
  }

  void Start() { session_.Connect(); }

  // Writes what has been collected so far (once collecting began) and ends the run.
  void Stop() {
    if (collecting_ && !writeTried_) Write();
    Finish();
  }

  int ExitStatus() const {
    if (exit_ != kExitOk) return exit_;
    return written_ && complete_ && !historyFailed_ ? kExitOk : kExitUnreachable;
  }

 private:
  void Finish() {
    if (finishing_) return;
    finishing_ = true;
    session_.End([] { QCoreApplication::exit(0); });
  }

  void OnStatus(TConnStatus status) {
    if (ReportUnreachable(core_, status, [](const JsonLine&, const QString& text) { Say(text); })) {
      Finish();
    } else if (status == stDisconnected || status == stDisconnectedFromDevice) {
      if (!finishing_ && collecting_) Say(QStringLiteral("link lost before the end"));
      Stop();
    }
  }

  void OnChanged(uint32_t changes) {
    if ((changes & ccControls) && core_.ControlsEnabled() && !granted_) {
      granted_ = true;
      if (options_.Scan) {
        StartScan();
      } else {
        StartCollecting();
      }
    }
    if ((changes & ccScan) && scanning_ && core_.BandScan().State() == TBandScanState::bsIdle) {
      scanning_ = false;
      Say(QStringLiteral("scan ended: %1 points").arg(core_.BandAnalyzer().Points().size()));
      StartCollecting();
    }
  }

  void StartScan() {
    const std::optional<TScanRequest> request =
        core_.StartScan(options_.FromMHz, options_.ToMHz, options_.StepPosition);
    if (!request) {
      Say(QStringLiteral("the band scan could not be started"));
      Finish();
      return;
    }
    scanning_ = true;
    Say(QStringLiteral("scan %1 - %2 MHz, step %3 kHz")
            .arg(request->FromKHz / 1000.0, 0, 'f', 2)
            .arg(request->ToKHz / 1000.0, 0, 'f', 2)
            .arg(request->StepKHz));
    QTimer::singleShot(kScanLimitMs, pages_.get(), [this] {
      if (!scanning_) return;
      Say(QStringLiteral("the band scan did not end"));
      Finish();
    });
  }

  // The measurements start again after the window's buffering pause.
  void StartCollecting() {
    collecting_ = true;
    Say(QStringLiteral("collecting for %1 s").arg(options_.Seconds));
    const double ms = std::min(options_.Seconds, 1e6) * 1000 + TDeviceCore::kBufferingMs;
    QTimer::singleShot(int(ms), pages_.get(), [this] {
      complete_ = true;
      Stop();
    });
  }

  void Write() {
    writeTried_ = true;
    // The sweep leaves the marker at its end; the band page reads the monitored station instead,
    // where a user of the window would put it.
    if (options_.Scan) core_.BandAnalyzer().MoveMarker(core_.Display().FrequencyKHz);
    const QDateTime now = QDateTime::currentDateTime();
    TReport report = pages_->MakeReport(now, QLocale::system());
    if (options_.HistoryMs > 0) AddHistoryPages(report, now.toMSecsSinceEpoch());
    if (const std::optional<QString> error =
            WriteReportPdf(report, options_.Pdf, options_.Monochrome)) {
      std::fprintf(stderr, "qv7300ctl report: %s\n", qPrintable(*error));
      return;
    }
    written_ = true;
    Say(QStringLiteral("report: %1 pages written to %2").arg(report.size()).arg(options_.Pdf));
  }

  // The history pages of the tuned frequency over the period before `nowMs`. The file is read
  // here, on the command's one thread, while nothing else waits on it.
  void AddHistoryPages(TReport& report, int64_t nowMs) {
    THistoryReader reader(options_.HistoryDb);
    const THistoryAnswer<THistoryReportData> data =
        ReadHistoryReport(reader, siteName_, {siteId_, core_.Display().FrequencyKHz},
                          nowMs - options_.HistoryMs, nowMs, kPageSize.width());
    if (!data.Ok()) {
      std::fprintf(stderr, "qv7300ctl report: %s\n", qPrintable(data.Result.Message));
      historyFailed_ = true;
      return;
    }
    const TReport pages = MakeHistoryPages(
        data.Value, kPageSize, QLocale::system(),
        [](const TChart& chart, QPainter& painter) { DrawChartLogo(painter, chart); });
    report.insert(report.end(), pages.begin(), pages.end());
  }

  Options options_;
  int siteId_;
  QString siteName_;
  TDeviceSession session_;
  TDeviceCore& core_;
  std::unique_ptr<TReportPages> pages_;
  bool granted_ = false;
  bool scanning_ = false;
  bool collecting_ = false;
  bool complete_ = false;  // collected for the whole time
  bool writeTried_ = false;
  bool written_ = false;
  bool finishing_ = false;
  bool historyFailed_ = false;  // the report was written without its history pages
  int exit_ = kExitOk;
};

int Run(const QStringList& args) {
  Options o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (arg == QLatin1String("--mono")) {
      o.Monochrome = true;
    } else if (arg == QLatin1String("--directory") && hasValue) {
      o.Directory = args[++i];
    } else if (arg == QLatin1String("--site") && hasValue) {
      o.Site = args[++i];
    } else if (arg == QLatin1String("--pdf") && hasValue) {
      o.Pdf = args[++i];
    } else if (arg == QLatin1String("--history") && hasValue) {
      o.HistoryMs = ParseDuration(args[++i]);
      if (o.HistoryMs == 0) return Usage("--history needs a duration such as 24h, 7d or 30m");
    } else if (arg == QLatin1String("--history-db") && hasValue) {
      o.HistoryDb = args[++i];
    } else if (arg == QLatin1String("--seconds") && hasValue) {
      o.Seconds = args[++i].toDouble(&ok);
      if (!ok || !(o.Seconds > 0) || !std::isfinite(o.Seconds))
        return Usage("--seconds needs a positive number");
    } else if (arg == QLatin1String("--scan") && i + 3 < args.size()) {
      bool fromOk = false, toOk = false, stepOk = false;
      o.FromMHz = args[++i].toDouble(&fromOk);
      o.ToMHz = args[++i].toDouble(&toOk);
      const int step = args[++i].toInt(&stepOk);
      if (!fromOk || !toOk || !std::isfinite(o.FromMHz) || !std::isfinite(o.ToMHz))
        return Usage("--scan needs FROM_MHZ TO_MHZ STEP_KHZ");
      if (!stepOk || (step != 5 && step != 10 && step != 15))
        return Usage("the scan step must be 5, 10 or 15 (kHz)");
      o.StepPosition = step / TBandScan::kStepUnitKHz;
      o.Scan = true;
    } else {
      return Usage();
    }
  }
  if (o.Directory.isEmpty() || o.Site.isEmpty() || o.Pdf.isEmpty()) return Usage();
  if (o.HistoryDb.isEmpty())
    o.HistoryDb = DefaultHistoryFilePath(QFileInfo(o.Directory).absolutePath());

  const std::optional<SiteLookup> site = LookUpSite(o.Directory, o.Site);
  if (!site) return kExitUnreachable;

  const QString settings = SettingsBeside(o.Directory);
  SetUpTranslation(settings, LocaleFolder());
  TConfigData config = DefaultConfig();
  LoadConfig(config, settings);

  Report report(o, site->Group, config);
  OnQuitSignal([&report] { report.Stop(); });
  report.Start();
  QCoreApplication::exec();
  return report.ExitStatus();
}

}  // namespace

QV_CTL_COMMAND_WITH_APP(report, "report", kUsage, Run, MakeOffscreenApp);

}  // namespace qvctl
