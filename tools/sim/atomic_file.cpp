/*
 * Writes the bytes to a unique temporary file next to the target, sets its mode, syncs it, closes
 * it, and renames it over the target. Every failure after creation removes the temporary file, so
 * the target is either untouched or fully replaced.
 */
#include "tools/sim/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>

namespace qvsim {

namespace {

// Loops over partial writes and retries on EINTR. A return of 0 counts as failure, so the loop
// cannot spin.
bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

WriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes, mode_t mode) {
  const QByteArray target = QFile::encodeName(path);
  // The temporary file sits in the target's directory because rename works only within one
  // filesystem.
  QByteArray temp = target + ".XXXXXX";
  // mkstemp creates the file readable and writable by the owner only; the mode is set before any
  // byte is written.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return WriteResult::CannotCreate;
  // `fsync` runs before the rename, so the new contents are on disk before the file name points at
  // them.
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Closes even after a failed write, so the descriptor is never leaked.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.constData());
    return WriteResult::CannotWrite;
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    ::unlink(temp.constData());
    return WriteResult::CannotRename;
  }
  return WriteResult::Ok;
}

const char* Describe(WriteResult r) {
  switch (r) {
    case WriteResult::Ok:
      return "written";
    case WriteResult::CannotCreate:
      return "cannot create a temporary file beside it";
    case WriteResult::CannotWrite:
      return "cannot write it";
    case WriteResult::CannotRename:
      return "cannot replace it";
  }
  // Reached only for values outside the enum.
  return "unknown";
}

}  // namespace qvsim
