// What the device window costs while it draws: the client's CPU, the refresh interval the charts
// achieve and the stalls of the user-interface thread, while the simulator streams 50 frames/s
// and the "FM Spectrum" tab shows a 3-minute window, then during a full-band scan. In the same
// run, qv7300ctl monitor watches a second simulated device with the same stream: its CPU is the
// cost of the same processing without drawing. A probe thread that only sleeps 1 ms shows how
// much the machine itself stalls every thread.
//
// Run under a display: xvfb-run -a build/default/bench/device_window_bench [--seconds 180]
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>

#include "fleet/directory_loader.h"
#include "gui/devicewin/band_tab.h"
#include "gui/devicewin/device_form.h"
#include "gui/devicewin/spectrum_tab.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process so far, from /proc.
double ProcessCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // Fields after the command name, which is in parentheses and may hold spaces.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Lateness of a 5 ms timer on the UI thread: how long the event loop could not run.
struct TStallMeter {
  QTimer Timer;
  QElapsedTimer Since;
  int64_t MaxMs = 0;
  int Over50 = 0;
  int Over200 = 0;
  void Start() {
    Timer.setTimerType(Qt::PreciseTimer);
    Timer.setInterval(5);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      const int64_t late = Since.restart() - 5;
      MaxMs = std::max(MaxMs, late);
      Over50 += late > 50 ? 1 : 0;
      Over200 += late > 200 ? 1 : 0;
    });
    Since.start();
    Timer.start();
  }
  void Reset() {
    MaxMs = 0;
    Over50 = Over200 = 0;
    Since.restart();
  }
};

// A thread that only sleeps 1 ms: its oversleep is the machine's own stall.
struct TProbe {
  std::atomic<bool> Stop{false};
  std::atomic<int64_t> MaxUs{0};
  std::thread Thread;
  void Start() {
    Thread = std::thread([this] {
      while (!Stop) {
        const auto before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int64_t over = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - before)
                                 .count() -
                             1000;
        if (over > MaxUs) MaxUs = over;
      }
    });
  }
  void Finish() {
    Stop = true;
    Thread.join();
  }
};

struct TRefreshMeter {
  QElapsedTimer Since;
  int Count = 0;
  double SumMs = 0;
  void Attach(QCustomPlot* chart) {
    QObject::connect(chart, &QCustomPlot::afterReplot, [this] {
      if (Since.isValid()) {
        SumMs += double(Since.restart());
        ++Count;
      } else {
        Since.start();
      }
    });
  }
  void Reset() {
    Count = 0;
    SumMs = 0;
    Since.invalidate();
  }
  double MeanMs() const { return Count ? SumMs / Count : 0; }
};

void Report(const char* phase, double seconds, double cpu, const TRefreshMeter& refresh,
            const TStallMeter& stalls, int64_t probeUs) {
  std::printf("%-34s %6.1f s  CPU %5.1f %%  refresh every %6.1f ms (%d)  UI stall max %4lld ms, "
              ">50 ms %d, >200 ms %d  probe max %5.1f ms\n",
              phase, seconds, 100.0 * cpu / seconds, refresh.MeanMs(), refresh.Count,
              static_cast<long long>(stalls.MaxMs), stalls.Over50, stalls.Over200,
              double(probeUs) / 1000.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int seconds = 180;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QByteArray(argv[i]) == "--seconds") seconds = std::max(10, atoi(argv[i + 1]));
  }
  if (qEnvironmentVariableIsEmpty("QV_SIM")) qputenv("QV_SIM", QV_SIM_BUILT);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("directory.json"));
  qvtest::SimProcess sim;
  if (!sim.Start(QStringList{"--port", "0", "--devices", "2", "--rate", "50", "--frequency",
                             "104.5", "--seed", "3", "--write-directory", file})) {
    std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
    return 1;
  }
  const qv::TDirectoryLoadResult loaded = qv::LoadDirectoryFile(file);
  if (!loaded.Ok()) return 1;
  const auto directory = loaded.Directory();

  qv::TDeviceSession session(directory->GetDisplayGroup(0));
  qv::TDeviceForm form(session);
  form.ApplyConfig(qv::DefaultConfig());
  form.resize(980, 720);
  form.show();
  session.Connect();
  if (!qvtest::WaitUntil([&] { return form.Core().ControlsEnabled(); }, 20000)) {
    std::fprintf(stderr, "the window did not connect\n");
    return 1;
  }
  // The window shows its Main tab on connecting.
  form.Pages()->setCurrentWidget(form.SpectrumTab());
  form.SpectrumTab()->Span()->setValue(3);

  // The same stream without drawing, in the same run.
  QProcess monitor;
  monitor.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer monitorClock;
  monitorClock.start();
  monitor.start(QString::fromLocal8Bit(QV_CTL_BUILT),
                {"monitor", "--directory", file, "--site", "Site 2", "--seconds",
                 QString::number(seconds + 10), "--json"});

  TRefreshMeter refresh;
  refresh.Attach(form.SpectrumTab()->Chart());
  TStallMeter stalls;
  stalls.Start();
  TProbe probe;
  probe.Start();

  std::printf("device window at 50 frames/s, FM Spectrum tab, window span 3 min\n");
  qvtest::Spin(3000);  // past the buffering pause
  refresh.Reset();
  stalls.Reset();
  probe.MaxUs = 0;
  double cpu = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  qvtest::Spin(seconds * 1000 - 3000);
  Report("streaming, FM Spectrum showing", double(clock.elapsed()) / 1000, CpuSeconds() - cpu,
         refresh, stalls, probe.MaxUs);

  // The monitor runs a little longer than the phase above: read its CPU while it still runs.
  const double monitorCpu = ProcessCpuSeconds(monitor.processId());
  const double monitorSeconds = double(monitorClock.elapsed()) / 1000;
  std::printf("%-34s %6.1f s  CPU %5.1f %%\n", "qv7300ctl monitor, same stream", monitorSeconds,
              100.0 * monitorCpu / monitorSeconds);
  monitor.waitForFinished(30000);

  // A full-band scan while the Band Analyzer tab shows.
  qv::TBandTab* band = form.BandTab();
  form.Pages()->setCurrentWidget(band);
  band->From()->setValue(87.5);
  band->To()->setValue(108.0);
  band->Step()->setValue(1);
  refresh.Reset();
  refresh.Attach(band->Chart());
  stalls.Reset();
  probe.MaxUs = 0;
  cpu = CpuSeconds();
  clock.restart();
  band->StartButton()->click();
  qvtest::WaitUntil(
      [&] { return form.Core().BandAnalyzer().HasScan() && band->StartButton()->isEnabled(); },
      120000);
  Report("full-band scan, 5 kHz steps", double(clock.elapsed()) / 1000, CpuSeconds() - cpu,
         refresh, stalls, probe.MaxUs);
  std::printf("points %zu\n", form.Core().BandAnalyzer().Points().size());
  probe.Finish();
  return 0;
}
