#include "settings/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qv {

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable. A failure here is not reported: the new content is already
// in place and readable, only its survival of a power loss right now is less certain.
void SyncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<TFileWriteError> WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  return WriteFileAtomically(path, bytes, TBeforeReplace());
}

std::optional<TFileWriteError> WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                                   const TBeforeReplace& beforeReplace) {
  const QByteArray target = QFile::encodeName(path);
  QByteArray temp = target + ".tmp.XXXXXX";
  const auto failure = [&](int error) { return TFileWriteError{path, error}; };

  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure(errno);

  // mkostemp creates the file for the owner only; keep the mode of the file being replaced.
  struct stat old {};
  const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const bool written = ::fchmod(fd, mode) == 0 &&
                       WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())) &&
                       ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  const int closeError = errno;
  if (!written || !closed) {
    ::unlink(temp.constData());
    return failure(!written ? writeError : closeError);
  }

  if (beforeReplace && !beforeReplace(QFile::decodeName(temp))) {
    ::unlink(temp.constData());
    return failure(ECANCELED);
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    const int renameError = errno;
    ::unlink(temp.constData());
    return failure(renameError);
  }
  SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
  return std::nullopt;
}

}  // namespace qv
