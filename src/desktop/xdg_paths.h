// freedesktop.org base directories and a reader for their key files
// (desktop entries, mimeapps.list, mimeinfo.cache). Read from the environment on every call.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// $XDG_DATA_HOME then $XDG_DATA_DIRS (defaults ~/.local/share, /usr/local/share, /usr/share);
// relative entries are ignored, as the base directory rules require.
QStringList XdgDataDirs();

// $XDG_CONFIG_HOME then $XDG_CONFIG_DIRS (defaults ~/.config, /etc/xdg).
QStringList XdgConfigDirs();

// Keys and values of one [group] of a key file; the first occurrence of a key wins.
// nullopt when the file cannot be read or is larger than 1 MiB; an absent group gives an
// empty map.
std::optional<QHash<QString, QString>> ReadKeyFileGroup(const QString& path, const QString& group);

}  // namespace qv
