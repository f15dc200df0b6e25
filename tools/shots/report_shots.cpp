// qv_report_shots: pictures of the print preview for the documentation, taken from the real
// device window connected to a site (run it under xvfb-run; scripts/screenshots does, with the
// simulated demo fleet).
//   qv_report_shots OUTDIR --directory FILE --site NAME [--lang CODE]
// Connects, sweeps the band, collects for a while as a user would before pressing "Print", then
// writes report-preview[-<lang>].png (page 1) and report-preview-band[-<lang>].png (page 3).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>

#include "client/translation.h"
#include "devicewin/device_session.h"
#include "fleet/directory_loader.h"
#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "gui/devicewin/device_form.h"
#include "gui/report/print_preview_form.h"
#include "tools/shots/shot_support.h"

namespace {

// Shared by `main` and `PreviewShots` for their error messages.
QTextStream err(stderr);

constexpr int kCollectMs = 60000;  // the time chart's default span
constexpr QSize kPreviewSize(1060, 720);

using qvshots::Suffix;
using qvshots::Wait;

// Prefixes this tool's name to the error that `qvshots::Save` prints.
bool Save(QWidget& widget, const QString& path) {
  return qvshots::Save(widget, path, "qv_report_shots");
}

// Returns the first display group whose name equals `site` exactly, or null when none does.
const qv::TGroupDevice* FindSite(const qv::TDeviceDirectory& directory, const QString& site) {
  for (int i = 0; i < directory.DisplayGroupCount(); ++i) {
    if (directory.GetDisplayGroup(i)->Name == site) return directory.GetDisplayGroup(i);
  }
  return nullptr;
}

// Runs the steps a user would take: connect, wait for control, sweep, collect, then print. Each
// step needs the one before it, and a time-out ends the run with a message.
bool PreviewShots(const QString& out, const QString& lang, const qv::TGroupDevice* group) {
  qv::TDeviceSession session(group);
  qv::TDeviceForm form(session);
  QObject::connect(
      &form, &qv::TDeviceForm::ChartDrawing, &form,
      [](const qv::TChart* chart, QPainter* painter) { qv::DrawChartLogo(*painter, *chart); });
  form.ApplyConfig(qv::DefaultConfig());
  form.resize(1000, 720);
  form.show();
  qv::TDeviceCore& core = session.Core();
  session.Connect();
  if (!Wait([&] { return core.ControlsEnabled(); }, 15000)) {
    err << "qv_report_shots: no control of the site's device\n";
    return false;
  }
  // The scan counts as finished only when a result exists and scanning has stopped. Checking
  // `Scanning()` alone could pass before the sweep has begun. The wait allows up to two minutes.
  if (!core.StartScan(87.5, 108.0, 2) ||
      !Wait([&] { return core.BandAnalyzer().HasScan() && !core.Scanning(); }, 120000)) {
    err << "qv_report_shots: the band scan did not end\n";
    return false;
  }
  // The condition is never true, so this always runs the event loop for the full `kCollectMs`
  // while the device keeps sending data.
  Wait([] { return false; }, kCollectMs);
  // Moves the band marker to the displayed frequency before the report is made, so the report is
  // built from this state.
  core.BandAnalyzer().MoveMarker(core.Display().FrequencyKHz);

  qv::TPrintPreviewForm preview(form.MakeReport(), &form);
  preview.resize(kPreviewSize);
  preview.ShowPage(0);
  preview.show();
  bool ok =
      Save(preview, QDir(out).filePath(QStringLiteral("report-preview%1.png").arg(Suffix(lang))));
  // The last page of the report gives the second picture.
  preview.ShowPage(int(preview.Report().size()) - 1);
  ok &= Save(preview,
             QDir(out).filePath(QStringLiteral("report-preview-band%1.png").arg(Suffix(lang))));
  // Ends the session and waits up to 5 s for its callback. The pictures decide the result, so a
  // slow end does not fail the run.
  bool ended = false;
  session.End([&ended] { ended = true; });
  Wait([&ended] { return ended; }, 5000);
  return ok;
}

}  // namespace

// Exit code 64 means bad usage, 1 means failure and 0 means success.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString out, directory, site, lang = QStringLiteral("en");
  // A flag consumes the next argument. Any other argument becomes OUTDIR, and the last one wins. A
  // flag given last gets an empty value, which the usage check below rejects, for example `--site`
  // with nothing after it.
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (a == QLatin1String("--directory")) {
      directory = next, ++i;
    } else if (a == QLatin1String("--site")) {
      site = next, ++i;
    } else if (a == QLatin1String("--lang")) {
      lang = next, ++i;
    } else {
      out = a;
    }
  }
  if (out.isEmpty() || directory.isEmpty() || site.isEmpty()) {
    err << "usage: qv_report_shots OUTDIR --directory FILE --site NAME [--lang CODE]\n";
    return 64;
  }
  // Selects the language before any window exists, so every text is created translated.
  qv::UseLanguage(lang, qv::LocaleFolder());
  const qv::TDirectoryLoadResult loaded = qv::LoadDirectoryFile(directory);
  if (!loaded.Ok()) {
    err << "qv_report_shots: " << loaded.Error().Text() << "\n";
    return 1;
  }
  const qv::TGroupDevice* group = FindSite(*loaded.Directory(), site);
  if (!group) {
    err << "qv_report_shots: no site " << site << "\n";
    return 1;
  }
  QDir().mkpath(out);
  return PreviewShots(out, lang, group) ? 0 : 1;
}
