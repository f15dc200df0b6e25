// qv_gui_shots: pictures of the fleet windows for the documentation, taken from the real widgets
// (run it under xvfb-run; scripts/screenshots does, with the simulated demo fleet).
//   qv_gui_shots OUTDIR --directory FILE --pack FILE [--lang CODE]
//                [--only settings|map|audio|windows|alarms]
// Writes settings-<page>[-<lang>].png for the pages of the settings dialog, map-demo.png (the
// demo fleet on the demo map, one site selected; English only unless asked for) and
// audio-manager[-<lang>].png (the relay running against the simulated site's audio, with ffmpeg
// as the player), and the main window and a site's device window on the program's first start.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <vector>

#include "client/translation.h"
#include "fleet/directory_loader.h"
#include "fleet/map/device_markers.h"
#include "fleet/map/map_pack.h"
#include "gui/audio/audio_manager_form.h"
#include "gui/devicewin/alarm_events_form.h"
#include "gui/devicewin/alarm_strip.h"
#include "gui/devicewin/device_form.h"
#include "gui/devicewin/main_tab.h"
#include "gui/fleet/map_widget.h"
#include "gui/main/main_form.h"
#include "gui/settings/settings_form.h"
#include "link/dev_manager.h"
#include "settings/settings_pages.h"
#include "tools/shots/shot_support.h"

namespace {

QTextStream err(stderr);

using qvshots::Suffix;
using qvshots::Wait;

bool Save(QWidget& widget, const QString& path) {
  return qvshots::Save(widget, path, "qv_gui_shots");
}

bool SettingsShots(const QString& out, const QString& lang) {
  qv::TConfigData config = qv::DefaultConfig();
  config.Language = lang;
  qv::TSettingsForm form(config);
  form.InactivityTimer().stop();
  form.show();
  static const char* const kFiles[] = {"common-visuals", "band-analyzer", "fm-spectrum",
                                       "audio-manager",  "map",           "alarms",
                                       "history",        "language"};
  bool ok = true;
  for (size_t i = 0; i < qv::SettingsPages().size(); ++i) {
    form.SelectPageByTag(qv::SettingsPages()[i].Tag);
    // One tick of the inactivity count, as the user sees it a second after opening.
    if (i == 0) form.InactivityTick();
    ok &= Save(
        form, QDir(out).filePath(
                  QStringLiteral("settings-%1%2.png").arg(QLatin1String(kFiles[i]), Suffix(lang))));
  }
  return ok;
}

struct TFleet {
  std::shared_ptr<const qv::TDeviceDirectory> Directory;
  qv::TDevManager Registry;
};

bool Fill(TFleet& fleet, const QString& directoryPath) {
  const qv::TDirectoryLoadResult loaded = qv::LoadDirectoryFile(directoryPath);
  if (!loaded.Ok()) {
    err << "qv_gui_shots: " << loaded.Error().Text() << "\n";
    return false;
  }
  fleet.Directory = loaded.Directory();
  for (int i = 0; i < fleet.Directory->DisplayGroupCount(); ++i) {
    auto* dev = new qv::TDev;
    dev->SetConfig(fleet.Directory->GetDisplayGroup(i));
    fleet.Registry.Add(dev);
  }
  return true;
}

bool MapShot(const QString& out, const QString& lang, const QString& directoryPath,
             const QString& packPath) {
  TFleet fleet;
  qv::TMap map;
  map.BlinkTimer().stop();
  auto* markers = map.SetItemSource(std::make_unique<qv::TDeviceManagerAdaptor>(
      fleet.Registry, [](qv::TDev* dev) { return qv::MakeDeviceMarker(dev); }));
  if (!Fill(fleet, directoryPath)) return false;
  map.LoadImage(qv::LoadMapPicture(packPath).Bitmap);
  qv::TMapWidget view;
  view.resize(map.ColourImage().width() + 10, map.ColourImage().height() + 10);
  map.SetPaintBox(&view);
  view.show();
  map.SelectItem(markers->GetItem(1));
  map.Redraw();
  return Save(view, QDir(out).filePath(QStringLiteral("map-demo%1.png").arg(Suffix(lang))));
}

bool AudioShot(const QString& out, const QString& lang, const QString& directoryPath) {
  TFleet fleet;
  if (!Fill(fleet, directoryPath)) return false;
  // The second site (Harbour Tower) with its first member.
  qv::TDev* dev = fleet.Registry.Items(1);
  dev->SetSubPos(dev->Group()->GetItem(0)->Id);
  QTemporaryDir conf;
  qv::TAudioManager manager;
  qv::TAudioManagerForm form(manager);
  manager.SetPlaylistPath(QDir(conf.path()).filePath(QStringLiteral("listen.m3u")));
  manager.Proxy().SetBindAddress(QStringLiteral("127.0.0.1"));
  std::vector<std::unique_ptr<QProcess>> players;
  manager.SetProcessStarter([&players](const QString&, const QStringList& args) {
    // A real player on the play list's stream: ffmpeg reads a few seconds of it.
    auto player = std::make_unique<QProcess>();
    QFile list(args.value(0));
    list.open(QIODevice::ReadOnly);
    const QString url = QString::fromLatin1(list.readAll()).split(QStringLiteral("\r\n")).value(2);
    player->start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("quiet"),
                   QStringLiteral("-t"), QStringLiteral("20"), QStringLiteral("-i"), url,
                   QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    players.push_back(std::move(player));
    return qv::TLaunchResult{true, 0};
  });
  qv::TConfigData config = qv::DefaultConfig();
  config.UseDefaultPlayer = false;
  config.PlayerPath = QStringLiteral("ffmpeg");
  manager.ApplyConfig(config);
  form.show();
  manager.SwitchDevice(dev);
  if (!Wait([&] { return form.InfoMemo()->toPlainText().contains(QLatin1String("User-Agent")); },
            15000)) {
    err << "qv_gui_shots: the relay did not start: " << form.StatusLabel()->text() << "\n";
    return false;
  }
  // Let the relay's title pick up the site's frequency and PS name through a little more audio.
  Wait([] { return false; }, 1500);
  const bool ok =
      Save(form, QDir(out).filePath(QStringLiteral("audio-manager%1.png").arg(Suffix(lang))));
  manager.SwitchDevice(nullptr);
  for (auto& p : players) {
    p->kill();
    p->waitForFinished(3000);
  }
  return ok;
}

// The main window on its first start in `conf` with the directory and the pack copied there,
// connecting "Hill Site" (its device window opens); that site's device object, or null.
qv::TDev* ConnectHillSite(const QTemporaryDir& conf, const QString& directoryPath,
                          const QString& packPath, std::unique_ptr<qv::TMainForm>& form) {
  if (!QFile::copy(directoryPath, conf.filePath(QStringLiteral("directory.json"))) ||
      !QFile::copy(packPath, conf.filePath(QStringLiteral("main.pck")))) {
    err << "qv_gui_shots: cannot copy the directory and the pack\n";
    return nullptr;
  }
  form = std::make_unique<qv::TMainForm>(conf.path());
  form->Build();
  form->show();
  form->ApplySettings();
  const QString site = QStringLiteral("Hill Site");
  if (!Wait([&] { return form->ConnectSite(site); }, 5000)) {
    err << "qv_gui_shots: no site " << site << "\n";
    return nullptr;
  }
  for (const qv::TSiteRow& row : form->Core().Rows())
    if (row.Name == site) return row.Dev;
  return nullptr;
}

// The main window on its first start (no settings file) with the demo fleet, "Hill Site"
// connected, and that site's device window as it first opens: main-window[-<lang>].png,
// device-connecting[-<lang>].png (the status check; the simulator answers it late) and
// device-main, device-rds, device-fm-spectrum and device-mpx-deviation[-<lang>].png.
bool WindowShots(const QString& out, const QString& lang, const QString& directoryPath,
                 const QString& packPath) {
  QTemporaryDir conf;
  std::unique_ptr<qv::TMainForm> started;
  qv::TDev* dev = ConnectHillSite(conf, directoryPath, packPath, started);
  if (!dev) return false;
  qv::TMainForm& form = *started;
  qv::TDeviceForm* window = form.DeviceWindow(dev);
  bool ok = true;
  if (window && Wait([&] { return window->Core().Choosing(); }, 5000)) {
    Wait([] { return false; }, 400);
    ok &= Save(*window,
               QDir(out).filePath(QStringLiteral("device-connecting%1.png").arg(Suffix(lang))));
  }
  if (!window || !Wait([&] { return window->Core().ControlsEnabled(); }, 15000)) {
    err << "qv_gui_shots: no control of the site's device\n";
    return false;
  }
  // Past the buffering pause, with minimum and maximum values collected.
  Wait([] { return false; }, 8000);
  window->MainTab()->MinMaxButton()->click();
  static const char* const kTabs[] = {"device-main", "device-rds", "device-fm-spectrum",
                                      "device-mpx-deviation"};
  for (int page = 0; page < 4; ++page) {
    window->Pages()->setCurrentIndex(page);
    Wait([] { return false; }, 1000);
    ok &= Save(*window,
               QDir(out).filePath(
                   QStringLiteral("%1%2.png").arg(QLatin1String(kTabs[page]), Suffix(lang))));
  }
  ok &= Save(form, QDir(out).filePath(QStringLiteral("main-window%1.png").arg(Suffix(lang))));
  form.close();
  return ok;
}

// "Hill Site" connected to a simulator whose carrier goes soon after the login (a timeline): the
// device window with the carrier's lamp raised, its events window and the main window showing
// the site in alarm: device-alarms, alarm-events and main-window-alarm[-<lang>].png.
bool AlarmShots(const QString& out, const QString& lang, const QString& directoryPath,
                const QString& packPath) {
  QTemporaryDir conf;
  std::unique_ptr<qv::TMainForm> started;
  qv::TDev* dev = ConnectHillSite(conf, directoryPath, packPath, started);
  if (!dev) return false;
  qv::TMainForm& form = *started;
  qv::TSiteSupervisor* supervisor = form.Core().Supervisor(dev);
  qv::TDeviceForm* window = form.DeviceWindow(dev);
  if (!supervisor || !window ||
      !Wait([&] { return supervisor->Status(qv::TAlarmKind::Carrier).Raised; }, 30000)) {
    err << "qv_gui_shots: the carrier alarm was not raised\n";
    return false;
  }
  Wait([] { return false; }, 1000);
  bool ok =
      Save(*window, QDir(out).filePath(QStringLiteral("device-alarms%1.png").arg(Suffix(lang))));
  window->AlarmStrip()->EventsButton()->click();
  Wait([] { return false; }, 500);
  ok &= Save(*window->AlarmStrip()->EventsForm(),
             QDir(out).filePath(QStringLiteral("alarm-events%1.png").arg(Suffix(lang))));
  ok &= Save(form, QDir(out).filePath(QStringLiteral("main-window-alarm%1.png").arg(Suffix(lang))));
  form.close();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString out, directory, pack, lang = QStringLiteral("en"), only;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (a == QLatin1String("--directory")) {
      directory = next, ++i;
    } else if (a == QLatin1String("--pack")) {
      pack = next, ++i;
    } else if (a == QLatin1String("--lang")) {
      lang = next, ++i;
    } else if (a == QLatin1String("--only")) {
      only = next, ++i;
    } else {
      out = a;
    }
  }
  if (out.isEmpty() || directory.isEmpty() || pack.isEmpty()) {
    err << "usage: qv_gui_shots OUTDIR --directory FILE --pack FILE [--lang CODE] [--only WHAT]\n";
    return 64;
  }
  qv::UseLanguage(lang, qv::LocaleFolder());
  QDir().mkpath(out);
  bool ok = true;
  if (only.isEmpty() || only == QLatin1String("settings")) ok &= SettingsShots(out, lang);
  // The map shows only site names and the zoom: one language is enough.
  if ((only.isEmpty() && lang == QLatin1String("en")) || only == QLatin1String("map"))
    ok &= MapShot(out, lang, directory, pack);
  if (only.isEmpty() || only == QLatin1String("audio")) ok &= AudioShot(out, lang, directory);
  if (only.isEmpty() || only == QLatin1String("windows"))
    ok &= WindowShots(out, lang, directory, pack);
  if (only == QLatin1String("alarms")) ok &= AlarmShots(out, lang, directory, pack);
  return ok ? 0 : 1;
}
