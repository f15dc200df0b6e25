// Reads a device directory from its JSON file (see docs/directory.md). A load is all-or-nothing:
// the result holds either a complete, built directory or the first error found.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <memory>
#include <variant>

#include "fleet/device_directory.h"
#include "fleet/directory_issue.h"

namespace qv {

struct TDirectoryLoadResult {
  std::variant<std::shared_ptr<const TDeviceDirectory>, TDirectoryIssue> Outcome;
  // Records dropped by the filling rules, and a file readable by group or others.
  QList<TDirectoryIssue> Warnings;

  bool Ok() const { return Outcome.index() == 0; }
  // Null when the load failed.
  std::shared_ptr<const TDeviceDirectory> Directory() const;
  // Empty (default) when the load succeeded.
  TDirectoryIssue Error() const;
};

// Files larger than this are refused.
inline constexpr qint64 kMaxDirectoryFileSize = 64 * 1024 * 1024;

// Parses `json`; `fileName` names the source in issues, `permissions` are the file's permission
// bits (group or other read access gives a warning).
TDirectoryLoadResult ParseDirectory(const QByteArray& json, const QString& fileName,
                                    QFileDevice::Permissions permissions = {});

struct TDirectoryFileData {
  QByteArray Data;
  QFileDevice::Permissions Permissions;
};

// Reads the file at `path` whole (at most kMaxDirectoryFileSize bytes) with its permission bits.
std::variant<TDirectoryFileData, TDirectoryIssue> ReadDirectoryFile(const QString& path);

// Reads and parses the file at `path`.
TDirectoryLoadResult LoadDirectoryFile(const QString& path);

// True for a dotted IPv4 address (four decimal parts 0..255) or a host name (labels of letters,
// digits and inner hyphens, at most 63 characters each, 253 in all).
bool IsValidDeviceAddress(const QString& address);

// The number of a dotted IPv4 address (first part in the most significant byte), or nothing.
std::optional<uint32_t> ParseIpv4(const QString& address);

}  // namespace qv
