// The settings file: reading it into a TConfigData and writing a record back. No state of its
// own; called on the user-interface thread. Keys and sections this program does not know are
// kept when the file is written. The file is UTF-8 with LF line ends when written here; files
// with CRLF line ends, any letter case of sections and keys, and ANSI (Latin-1) paths load too.
#pragma once

#include <QString>
#include <optional>

#include "settings/config_data.h"

namespace qv {

// Untranslated message of a failed save; "%s" stands for the file path.
inline constexpr char kSaveErrorFormat[] = "Unable to write to %s";

struct TSaveError {
  QString Path;   // the settings file
  int Errno = 0;  // the failing system call's errno, for diagnostics

  // The message with the path filled in; pass the translated format to show it to the user.
  QString Text(const QString& format = QString::fromLatin1(kSaveErrorFormat)) const;
};

// The decimal separator of floats in the file: that of the process's default QLocale, which
// follows LC_ALL / LC_NUMERIC / LANG unless the program sets another default.
QString RegionalDecimalSeparator();

// Fills every stored field of config from the file at path; a missing file, section or key, or
// a value that does not parse, gives that field's default. Name and Units of the visual items
// come from DefaultConfig(); LedTheme is left as it is. Never creates or changes the file.
void LoadConfig(TConfigData& config, const QString& path);
void LoadConfig(TConfigData& config, const QString& path, const QString& decimalSeparator);

// Writes every stored field (all but LedTheme; Lang only when a language is stored, else the key
// is removed) into the file at path, keeping whatever else the file holds, and replaces the file
// atomically. On failure the old file is left untouched and the error names the path. PlayerPath is
// cut to kMaxTextLength characters (without spaces and tabs at its end, which the file cannot hold)
// and every text value before its first line break.
// The sections [Alarms] and [History] are written only when the file has them or Alarms or
// History differs from the defaults.
std::optional<TSaveError> SaveConfig(const TConfigData& config, const QString& path);
std::optional<TSaveError> SaveConfig(const TConfigData& config, const QString& path,
                                     const QString& decimalSeparator);

// The language code as read at start-up: key Lang of section Application, empty when the file
// exists without the key, nothing when the file does not exist.
std::optional<QString> ReadStartupLanguage(const QString& path);

// <programFolder>/conf, the folder of the settings file, the play list and the pack file.
QString ConfFolder(const QString& programFolder);

// <programFolder>/conf/qv7300cl.ini.
QString SettingsFilePath(const QString& programFolder);

}  // namespace qv
