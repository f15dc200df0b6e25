// Where the history file lives by default: with the data of the user (XDG base directories), one
// file per configuration folder. Pure; any thread.
#pragma once

#include <QString>

namespace qv {

// <data>/qv7300cl/history.sqlite for the usual configuration folder `usualConfigFolder`, else
// <data>/qv7300cl/history-<first 12 hex digits of the SHA-256 of the folder's absolute
// path>.sqlite; <data> is `xdgDataHome` when it is an absolute path, else
// `homeFolder`/.local/share.
QString HistoryFilePath(const QString& configFolder, const QString& usualConfigFolder,
                        const QString& xdgDataHome, const QString& homeFolder);

// HistoryFilePath for this user: $XDG_DATA_HOME, $HOME, and the configuration folder the client
// uses without --conf.
QString DefaultHistoryFilePath(const QString& configFolder);

}  // namespace qv
