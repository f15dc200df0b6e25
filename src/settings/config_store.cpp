#include "settings/config_store.h"

#include <SimpleIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "settings/alarm_section.h"
#include "settings/atomic_file.h"
#include "settings/history_section.h"
#include "settings/ini_values.h"

namespace qv {

namespace {

constexpr char kBandAnalyzer[] = "Band Analyzer";
constexpr char kVisuals[] = "Visuals";
constexpr char kApplication[] = "Application";
constexpr char kMap[] = "MAP";
constexpr char kDeviceList[] = "DeviceList";
constexpr char kAudio[] = "Audio";

// Every stored field with its section and key, in file order. Config is TConfigData or
// const TConfigData; visit is called with (section, key, field).
template <typename Config, typename Visit>
void VisitStoredFields(Config& c, Visit&& visit) {
  visit(kBandAnalyzer, "STEP", c.ScanStep);
  visit(kBandAnalyzer, "FROM", c.ScanFrom);
  visit(kBandAnalyzer, "TO", c.ScanTo);
  visit(kBandAnalyzer, "SMOOTH", c.BandSmooth);
  visit(kBandAnalyzer, "BALLOONS", c.ShowBalloons);
  visit(kBandAnalyzer, "ZOOM", c.ZoomMode);
  visit(kBandAnalyzer, "VALUES_MARKERS", c.ValuesOnCursors);
  visit(kBandAnalyzer, "DATETIME", c.ShowDateTime);
  for (int i = 0; i < kVisualCount; ++i) {
    const std::string stem = DefaultConfig().Visuals[i].Name.toStdString();
    visit(kVisuals, stem + "_C", c.Visuals[i].Color);
    visit(kVisuals, stem + "_V", c.Visuals[i].Visible);
  }
  visit(kApplication, "WIDTH", c.WindowWidth);
  visit(kApplication, "HEIGHT", c.WindowHeight);
  visit(kApplication, "Maximized", c.WindowMaximized);
  visit(kApplication, "X", c.WindowLeft);
  visit(kApplication, "Y", c.WindowTop);
  visit(kApplication, "Lang", c.Language);
  visit(kMap, "SPLIT", c.ListHeight);
  visit(kMap, "SPLITW", c.ListWidth);
  visit(kMap, "SPLITD", c.MapPlacement);
  visit(kMap, "ZOOM", c.MapZoom);
  visit(kMap, "X", c.MapScrollX);
  visit(kMap, "Y", c.MapScrollY);
  visit(kMap, "GRAY", c.MapGrayscale);
  visit(kDeviceList, "COL0", c.DeviceColumn0Width);
  visit(kDeviceList, "COL1", c.DeviceColumn1Width);
  visit(kVisuals, "MPXMINTHRS", c.MpxMinThreshold);
  visit(kVisuals, "MPXMAXTHRS", c.MpxMaxThreshold);
  visit(kVisuals, "PILOTMINTHRS", c.PilotMinThreshold);
  visit(kVisuals, "PILOTMAXTHRS", c.PilotMaxThreshold);
  visit(kVisuals, "RDSMINTHRS", c.RdsMinThreshold);
  visit(kVisuals, "RDSMAXTHRS", c.RdsMaxThreshold);
  visit(kVisuals, "RFLOWTHRS", c.RfLowThreshold);
  visit(kAudio, "AUDIOPOORT", c.StreamPort);
  visit(kAudio, "AUDIODEF", c.UseDefaultPlayer);
  visit(kAudio, "AUDIOCUSTOM", c.PlayerPath);
}

void MakeIni(CSimpleIniA& ini) {
  ini.SetUnicode(false);  // values are kept as bytes; text values are decoded by DecodeIniText
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetQuotes(false);
  ini.SetSpaces(false);
}

// Largest settings file read; anything bigger is not a settings file of this program.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Loads path into ini; an absent file leaves ini empty. Errno on any other failure.
std::optional<int> ReadIni(CSimpleIniA& ini, const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  if (!info.isFile()) return EISDIR;
  if (info.size() > kMaxFileSize) return EFBIG;
  QFile file(path);
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) return errno != 0 ? errno : EACCES;
  // In pieces: one read of the whole limit would allocate the limit for every file.
  QByteArray bytes;
  while (bytes.size() <= kMaxFileSize) {
    const QByteArray piece = file.read(64 * 1024);
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  if (file.error() != QFileDevice::NoError) return EIO;
  if (bytes.size() > kMaxFileSize) return EFBIG;
  if (ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) < 0) return EINVAL;
  return std::nullopt;
}

// A name that holds a line break, or a byte-order mark (which belongs only at the start of a
// file, where reading drops it), comes from a damaged file. Written back it would read as
// something else, and the file would change (and grow) with every save.
bool IsDamagedName(const char* name) {
  return std::strpbrk(name, "\r\n") != nullptr || std::strstr(name, "\xEF\xBB\xBF") != nullptr;
}

// Drops the sections and keys with damaged names.
void DropDamagedEntries(CSimpleIniA& ini) {
  std::vector<std::string> sections;
  std::vector<std::pair<std::string, std::string>> keys;
  CSimpleIniA::TNamesDepend names;
  ini.GetAllSections(names);
  for (const auto& section : names) {
    if (IsDamagedName(section.pItem)) {
      sections.emplace_back(section.pItem);
      continue;
    }
    CSimpleIniA::TNamesDepend sectionKeys;
    ini.GetAllKeys(section.pItem, sectionKeys);
    for (const auto& key : sectionKeys)
      if (IsDamagedName(key.pItem)) keys.emplace_back(section.pItem, key.pItem);
  }
  for (const std::string& section : sections) ini.Delete(section.c_str(), nullptr);
  for (const auto& [section, key] : keys) ini.Delete(section.c_str(), key.c_str(), true);
}

// SimpleIni does not always read back what it wrote in the same form: a comment written at the
// start of the text is read as the file's comment, which is written with blank lines after it,
// and the blank lines a section without a name leaves at the start hide such a comment for one
// more round. Read back and written again until it no longer changes (a few rounds at most), the
// text is what the next save of the same record writes.
bool Settle(std::string& text) {
  constexpr int kMaxRounds = 4;
  for (int round = 0; round < kMaxRounds; ++round) {
    CSimpleIniA again;
    MakeIni(again);
    std::string settled;
    if (again.LoadData(text) < 0 || again.Save(settled, false) < 0) return false;
    if (settled == text) break;
    text = std::move(settled);
  }
  return true;
}

// The player path as the file holds it: at most kMaxTextLength characters, without the spaces
// and tabs at its end, which reading drops (a cut can end inside a run of them).
QString StorablePlayerPath(const QString& path) {
  QString cut = CutToMaxTextLength(path);
  while (cut.endsWith(u' ') || cut.endsWith(u'\t')) cut.chop(1);
  return cut;
}

class TLoader {
 public:
  TLoader(const CSimpleIniA& ini, const QString& separator)
      : ini_(ini), separator_(separator.toStdString()) {}

  void operator()(const char* section, const std::string& key, int32_t& field) const {
    if (const char* raw = Value(section, key)) {
      field = ParseIniInteger(raw).value_or(field);
    }
  }
  void operator()(const char* section, const std::string& key, bool& field) const {
    if (const char* raw = Value(section, key)) {
      field = ParseIniBoolean(raw).value_or(field);
    }
  }
  void operator()(const char* section, const std::string& key, double& field) const {
    if (const char* raw = Value(section, key)) {
      field = ParseIniFloat(raw, separator_).value_or(field);
    }
  }
  void operator()(const char* section, const std::string& key, QString& field) const {
    if (const char* raw = Value(section, key)) field = DecodeIniText(raw);
  }

 private:
  const char* Value(const char* section, const std::string& key) const {
    return ini_.GetValue(section, key.c_str(), nullptr);
  }

  const CSimpleIniA& ini_;
  std::string separator_;
};

class TSaver {
 public:
  TSaver(CSimpleIniA& ini, const QString& separator)
      : ini_(ini), separator_(separator.toStdString()) {}

  void operator()(const char* section, const std::string& key, int32_t field) {
    Set(section, key, FormatIniInteger(field));
  }
  void operator()(const char* section, const std::string& key, bool field) {
    Set(section, key, FormatIniBoolean(field));
  }
  void operator()(const char* section, const std::string& key, double field) {
    Set(section, key, FormatIniFloat(field, separator_));
  }
  void operator()(const char* section, const std::string& key, const QString& field) {
    Set(section, key, EncodeIniText(field));
  }

  bool Failed() const { return failed_; }

 private:
  void Set(const char* section, const std::string& key, const std::string& value) {
    if (ini_.SetValue(section, key.c_str(), value.c_str()) < 0) failed_ = true;
  }

  CSimpleIniA& ini_;
  std::string separator_;
  bool failed_ = false;
};

}  // namespace

QString TSaveError::Text(const QString& format) const {
  QString text = format;
  return text.replace(QLatin1String("%s"), QDir::toNativeSeparators(Path));
}

QString RegionalDecimalSeparator() { return QLocale().decimalPoint(); }

void LoadConfig(TConfigData& config, const QString& path) {
  LoadConfig(config, path, RegionalDecimalSeparator());
}

void LoadConfig(TConfigData& config, const QString& path, const QString& decimalSeparator) {
  CSimpleIniA ini;
  MakeIni(ini);
  if (ReadIni(ini, path)) ini.Reset();

  const TConfigData& defaults = DefaultConfig();
  const int32_t ledTheme = config.LedTheme;
  config = defaults;
  config.LedTheme = ledTheme;
  VisitStoredFields(config, TLoader(ini, decimalSeparator));
  LoadAlarmSection(ini, decimalSeparator.toStdString(), config.Alarms);
  LoadHistorySection(ini, config.History);
  config.PlayerPath = StorablePlayerPath(config.PlayerPath);
}

std::optional<TSaveError> SaveConfig(const TConfigData& config, const QString& path) {
  return SaveConfig(config, path, RegionalDecimalSeparator());
}

std::optional<TSaveError> SaveConfig(const TConfigData& config, const QString& path,
                                     const QString& decimalSeparator) {
  CSimpleIniA ini;
  MakeIni(ini);
  // A file that exists but cannot be read is not overwritten: its content would be lost.
  if (const std::optional<int> error = ReadIni(ini, path)) return TSaveError{path, *error};
  DropDamagedEntries(ini);

  TConfigData stored = config;
  stored.PlayerPath = StorablePlayerPath(stored.PlayerPath);
  TSaver saver(ini, decimalSeparator);
  VisitStoredFields(std::as_const(stored), saver);
  // No language stored: the file keeps none, so the environment's language stays in effect.
  if (stored.Language.isEmpty()) ini.Delete(kApplication, "Lang", true);
  const bool alarmsSet = SaveAlarmSection(ini, decimalSeparator.toStdString(), stored.Alarms);
  const bool historySet = SaveHistorySection(ini, stored.History);
  std::string text;
  if (saver.Failed() || !alarmsSet || !historySet || ini.Save(text, false) < 0 || !Settle(text)) {
    return TSaveError{path, ENOMEM};
  }

  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (const std::optional<TFileWriteError> error = WriteFileAtomically(path, bytes)) {
    return TSaveError{path, error->Errno};
  }
  return std::nullopt;
}

std::optional<QString> ReadStartupLanguage(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  CSimpleIniA ini;
  MakeIni(ini);
  if (ReadIni(ini, path)) ini.Reset();
  QString language = DefaultConfig().Language;
  TLoader(ini, QString())(kApplication, "Lang", language);
  return language;
}

QString ConfFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("conf"));
}

QString SettingsFilePath(const QString& programFolder) {
  return QDir(ConfFolder(programFolder)).filePath(QStringLiteral("qv7300cl.ini"));
}

}  // namespace qv
