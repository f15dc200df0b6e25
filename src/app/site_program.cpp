/*
 * Runs one site's device window. The constructor fixes the file paths; Start loads the settings
 * and the directory, picks the site and builds the session and window; later directory loads and
 * window requests update that state. The session holds a group pointer from directory_, so
 * directory_ is replaced only when a new directory still has the site.
 */
#include "app/site_program.h"

#include <QDir>

#include "fleet/group_device.h"
#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "gui/devicewin/device_form.h"
#include "settings/config_store.h"

namespace qv {

TSiteProgram::TSiteProgram(const QString& confFolder, QObject* parent)
    : QObject(parent),
      folder_(confFolder),
      config_(DefaultConfig()),
      watcher_(QDir(confFolder).filePath(QStringLiteral("directory.json"))) {
  audio_.SetSourceLookup(DirectoryListenSource);
  audio_.SetPlaylistPath(QDir(folder_).filePath(QStringLiteral("listen.m3u")));
}

// The relay lets go of the session's device first. The window, built on the session, goes before
// the session.
TSiteProgram::~TSiteProgram() {
  audio_.SwitchDevice(nullptr);
  window_.reset();
  session_.reset();
}

QString TSiteProgram::SettingsPath() const {
  return QDir(folder_).filePath(QStringLiteral("qv7300cl.ini"));
}

QString TSiteProgram::DirectoryPath() const { return watcher_.Path(); }

const TGroupDevice* TSiteProgram::FindSite(const TDeviceDirectory& directory) const {
  for (int i = 0; i < directory.DisplayGroupCount(); ++i) {
    const TGroupDevice* group = directory.GetDisplayGroup(i);
    // With no site named, the first display group is taken; otherwise it is the first whose name
    // matches.
    if (site_.isEmpty() || group->Name == site_) return group;
  }
  return nullptr;
}

std::optional<QString> TSiteProgram::Start(const QString& site, bool connectNow) {
  site_ = site;
  LoadConfig(config_, SettingsPath());
  audio_.ApplyConfig(config_);
  std::optional<QString> failure;
  // This connection only catches a failure reported during watcher_.Start(), so its text can be
  // returned. It is dropped right after, because the lambda refers to a local.
  QObject::connect(&watcher_, &TDirectoryWatcher::LoadFailed, this,
                   [&failure](const TDirectoryIssue& error, const QList<TDirectoryIssue>&) {
                     failure = error.Text();
                   });
  watcher_.Start();
  QObject::disconnect(&watcher_, &TDirectoryWatcher::LoadFailed, this, nullptr);
  directory_ = watcher_.Directory();
  if (!directory_) return failure.value_or(QStringLiteral("no device directory"));
  const TGroupDevice* group = FindSite(*directory_);
  if (!group) {
    if (site_.isEmpty()) return QStringLiteral("%1 lists no site").arg(DirectoryPath());
    return QStringLiteral("%1 has no site \"%2\"").arg(DirectoryPath(), site_);
  }
  // The chosen name is kept, so later reloads look the site up by name even when Start was given
  // an empty site.
  site_ = group->Name;
  // Reloads are followed only once a site was found.
  connect(&watcher_, &TDirectoryWatcher::DirectoryLoaded, this,
          [this](std::shared_ptr<const TDeviceDirectory> d) { DirectoryChanged(std::move(d)); });

  session_ = std::make_unique<TDeviceSession>(group);
  window_ = std::make_unique<TDeviceForm>(*session_);
  QObject::connect(window_.get(), &TDeviceForm::Request, this,
                   [this](TDeviceForm*, int code, QObject* object, QPainter* painter) {
                     OnRequest(code, object, painter);
                   });
  QObject::connect(window_.get(), &TDeviceForm::Closed, this, &TSiteProgram::Finished);
  window_->ApplyConfig(config_);
  window_->show();
  if (connectNow) session_->Connect();
  return std::nullopt;
}

void TSiteProgram::OnRequest(int code, QObject* object, QPainter* painter) {
  switch (code) {
    case drChartPainted:
      if (const auto* chart = qobject_cast<const TChart*>(object); chart && painter) {
        DrawChartLogo(*painter, *chart);
      }
      break;
    case drSettingsChanged: {
      // The window's core holds the edited settings. They are applied to the window and the relay
      // even when saving them fails.
      config_ = window_->Core().WindowConfig();
      if (const std::optional<TSaveError> error = SaveConfig(config_, SettingsPath())) {
        Q_EMIT SaveFailed(error->Text());
      }
      window_->ApplyConfig(config_);
      audio_.ApplyConfig(config_);
      break;
    }
    case drListen:
      audio_.SwitchDevice(&session_->Device());
      break;
    default:
      break;
  }
}

void TSiteProgram::DirectoryChanged(std::shared_ptr<const TDeviceDirectory> directory) {
  // A directory without the site is ignored: the session keeps its group, and directory_ keeps the
  // directory that group lives in.
  if (!directory || !session_) return;
  if (const TGroupDevice* group = FindSite(*directory)) {
    session_->SetGroup(group);
    directory_ = std::move(directory);
  }
}

}  // namespace qv
