// The site (display group) a subcommand connects to, looked up by name in a directory file.
// Warnings and the reason of a failure go to stderr.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "fleet/device_directory.h"

namespace qvctl {

struct SiteLookup {
  std::shared_ptr<const qv::TDeviceDirectory> Directory;  // owns `group`
  const qv::TGroupDevice* Group = nullptr;
};

// Nothing when the file cannot be loaded or names no site `site`.
std::optional<SiteLookup> LookUpSite(const QString& directoryFile, const QString& site);

// The settings the program would use with this directory: qv7300cl.ini in the same folder.
QString SettingsBeside(const QString& directoryFile);

}  // namespace qvctl
