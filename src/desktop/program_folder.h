// The folders the program finds its files in. Any thread; reads the environment on every call.
#pragma once

#include <QString>
#include <optional>

namespace qv {

// The folder that holds the running program file.
QString ProgramFolder();

// The folder of the settings file, the directory file, the pack file and the play list:
// `explicitFolder` when it is not empty (--conf); else <program folder>/conf when that folder
// exists (a portable install); else $XDG_CONFIG_HOME/qv7300cl ($HOME/.config/qv7300cl).
QString ConfigFolder(const QString& explicitFolder = QString());

// Creates `folder` with its parents when it does not exist; a folder it creates is readable by
// the owner only (it holds the devices' passwords). An existing folder is left as it is.
// Returns the reason when the folder does not exist afterwards.
std::optional<QString> MakeConfigFolder(const QString& folder);

}  // namespace qv
