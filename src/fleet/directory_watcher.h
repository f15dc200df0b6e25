// Keeps a directory file loaded: loads it at Start() and again whenever it changes on disk,
// including when an editor replaces it by rename or when it appears after Start(). Lives on its
// owner's thread and signals there. A failed load leaves Directory() as it was.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <optional>

#include "fleet/directory_loader.h"

namespace qv {

class TDirectoryWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TDirectoryWatcher(const QString& path, QObject* parent = nullptr);

  // Loads the file now and watches it from then on.
  void Start();
  // A change is loaded once the file has been quiet for `ms` milliseconds (default 100).
  void SetSettleDelay(int ms) { settle_.setInterval(ms); }

  QString Path() const { return path_; }
  // The directory of the last successful load; null before the first one.
  std::shared_ptr<const TDeviceDirectory> Directory() const { return directory_; }

 Q_SIGNALS:
  void DirectoryLoaded(std::shared_ptr<const qv::TDeviceDirectory> directory,
                       QList<qv::TDirectoryIssue> warnings);
  void LoadFailed(qv::TDirectoryIssue error, QList<qv::TDirectoryIssue> warnings);

 private:
  void Check();
  void Watch();

  QString path_;
  QString folder_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QTimer poll_;  // runs only while the folder is missing
  std::optional<std::variant<TDirectoryFileData, TDirectoryIssue>> last_;
  std::shared_ptr<const TDeviceDirectory> directory_;
};

}  // namespace qv

Q_DECLARE_METATYPE(std::shared_ptr<const qv::TDeviceDirectory>)
