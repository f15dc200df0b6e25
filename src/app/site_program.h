// The program around one site's device window: the settings file, the device directory (loaded
// again whenever it changes), the site's session and window, and the audio relay. It answers
// the window's requests: settings changed (saved and applied again), chart painted (the logo)
// and listen (the relay follows the site). UI thread only.
#pragma once

#include <QObject>
#include <QPainter>
#include <QString>
#include <memory>

#include "audio/audio_manager.h"
#include "devicewin/device_session.h"
#include "fleet/directory_watcher.h"
#include "settings/config_data.h"

namespace qv {

class TDeviceForm;

class TSiteProgram : public QObject {
  Q_OBJECT

 public:
  // Files in `confFolder`: qv7300cl.ini, directory.json, listen.m3u.
  explicit TSiteProgram(const QString& confFolder, QObject* parent = nullptr);
  ~TSiteProgram() override;

  // Loads the settings and the directory and opens the window of `site` (the first site when
  // empty), connecting it when `connectNow`. Returns the reason when there is no window to show.
  std::optional<QString> Start(const QString& site, bool connectNow);

  TDeviceForm* Window() const { return window_.get(); }
  TDeviceSession* Session() const { return session_.get(); }
  TAudioManager& AudioManager() { return audio_; }
  const TConfigData& Config() const { return config_; }
  QString SettingsPath() const;
  QString DirectoryPath() const;

 Q_SIGNALS:
  // The window was closed: the program ends.
  void Finished();
  // A settings file could not be written (path and reason), for the user to see.
  void SaveFailed(const QString& text);

 private:
  void OnRequest(int code, QObject* object, QPainter* painter);
  void DirectoryChanged(std::shared_ptr<const TDeviceDirectory> directory);
  const TGroupDevice* FindSite(const TDeviceDirectory& directory) const;

  QString folder_;
  QString site_;
  TConfigData config_;
  TDirectoryWatcher watcher_;
  std::shared_ptr<const TDeviceDirectory> directory_;  // the one the session's group lives in
  TAudioManager audio_;
  std::unique_ptr<TDeviceSession> session_;
  std::unique_ptr<TDeviceForm> window_;
};

}  // namespace qv
