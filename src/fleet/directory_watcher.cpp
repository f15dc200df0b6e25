/*
 * Keeps the directory file loaded by re-reading it when the file system watcher or the folder poll
 * fires. Change signals restart the single-shot settle timer, whose timeout runs Check. Check
 * refreshes the watched paths and reads the file; only when the bytes, permissions or read error
 * differ from the previous read does it parse and emit DirectoryLoaded or LoadFailed. last_ holds
 * that previous read and directory_ the last good directory.
 */
#include "fleet/directory_watcher.h"

#include <QFileInfo>

namespace qv {
namespace {
constexpr int kDefaultSettleMs = 100;
constexpr int kFolderPollMs = 1000;

bool SameRead(const std::variant<TDirectoryFileData, TDirectoryIssue>& a,
              const std::variant<TDirectoryFileData, TDirectoryIssue>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<TDirectoryFileData>(&a)) {
    const auto& fb = std::get<TDirectoryFileData>(b);
    return fa->Data == fb.Data && fa->Permissions == fb.Permissions;
  }
  return std::get<TDirectoryIssue>(a) == std::get<TDirectoryIssue>(b);
}
}  // namespace

TDirectoryWatcher::TDirectoryWatcher(const QString& path, QObject* parent)
    : QObject(parent),
      path_(QFileInfo(path).absoluteFilePath()),
      folder_(QFileInfo(path).absolutePath()) {
  // Registered so the directory pointer and the issue can travel through queued signal
  // connections.
  qRegisterMetaType<std::shared_ptr<const TDeviceDirectory>>();
  qRegisterMetaType<TDirectoryIssue>();
  settle_.setSingleShot(true);
  settle_.setInterval(kDefaultSettleMs);
  poll_.setInterval(kFolderPollMs);
  connect(&settle_, &QTimer::timeout, this, &TDirectoryWatcher::Check);
  connect(&poll_, &QTimer::timeout, this, &TDirectoryWatcher::Check);
  // Each change restarts the settle wait, so a burst of writes inside 100 ms causes one load.
  const auto changed = [this] { settle_.start(); };
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void TDirectoryWatcher::Start() {
  // Forgets the previous read, so the first Check always emits a signal, even for an unchanged
  // file.
  last_.reset();
  Check();
}

// The folder is watched so a file replaced by rename, or created later, still triggers a check;
// while the folder is missing, the one-second poll stands in. The file path is added again
// whenever the file exists but has dropped out of the watch list, as after a rename.
void TDirectoryWatcher::Watch() {
  if (QFileInfo::exists(folder_)) {
    poll_.stop();
    if (!watcher_.directories().contains(folder_)) watcher_.addPath(folder_);
  } else if (!poll_.isActive()) {
    poll_.start();
  }
  if (QFileInfo::exists(path_) && !watcher_.files().contains(path_)) watcher_.addPath(path_);
}

void TDirectoryWatcher::Check() {
  Watch();
  auto read = ReadDirectoryFile(path_);
  // Unrelated changes in the folder give the same read and emit nothing.
  if (last_ && SameRead(*last_, read)) return;
  last_ = read;
  TDirectoryLoadResult result;
  if (const auto* error = std::get_if<TDirectoryIssue>(&read)) {
    result.Outcome = *error;
  } else {
    const auto& file = std::get<TDirectoryFileData>(read);
    result = ParseDirectory(file.Data, path_, file.Permissions);
  }
  // A failure leaves directory_ at its last good value.
  if (result.Ok()) {
    directory_ = result.Directory();
    Q_EMIT DirectoryLoaded(directory_, result.Warnings);
  } else {
    Q_EMIT LoadFailed(result.Error(), result.Warnings);
  }
}

}  // namespace qv
