// The settings dialog's rules without widgets: its eight pages, the one table that binds every
// control (by object name) to its field of TConfigData, the defaults of each page, the texts
// computed from the controls, and the inactivity countdown. The dialog only moves values between
// this table and its controls. Pure data and functions; any thread.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <vector>

#include "settings/config_data.h"

namespace qv {

// Page tags: they identify a page to RestorePageDefaults.
enum TSettingsPage : int {
  spCommonVisuals = 2,
  spBandAnalyzer = 3,
  spFmSpectrum = 4,
  spLanguage = 5,
  spMap = 6,
  spAudioManager = 7,
  spAlarms = 8,
  spHistory = 9,
};

struct TSettingsPageInfo {
  int Tag = 0;
  const char* Caption = "";  // untranslated
};

// The pages in the order the dialog shows them.
const std::array<TSettingsPageInfo, 8>& SettingsPages();

// How a control shows its field, and the QVariant type that carries the value:
enum class TControlKind {
  Swatch,     // colour button: TColor as uint (a system colour as its 0xFF.. value)
  Check,      // check box: bool
  Number,     // spin box or track bar: int
  Megahertz,  // kHz field shown in MHz with two decimals: double (stored rounded to 1 kHz)
  Decimal,    // number with one decimal (alarm thresholds, seconds): double
  Choice,     // drop-down list: int index (-1, nothing chosen, leaves the field as it is)
  Language,   // language list: QString code
  Radio,      // radio button: bool (checked); only a checked button writes its field
  Text,       // line edit: QString (stored cut to kMaxTextLength)
};

struct TSettingsField {
  const char* Control;  // the control's object name
  int Page;             // TSettingsPage
  TControlKind Kind;
  int Minimum = 0;  // Number: the control's limits
  int Maximum = 0;
};

// Every bound control, page by page.
const std::vector<TSettingsField>& SettingsFields();

// The controls of one row of the "Alarms" page: thresholds (null for kinds without) and times in
// seconds. The link alarm has no row: its times stay as the file has them.
struct TAlarmRow {
  TAlarmKind Kind;
  const char* On;
  const char* Off;
  const char* TimeOn;
  const char* TimeOff;
};
const std::vector<TAlarmRow>& AlarmRows();
inline constexpr int kAlarmDecimals = 1;  // thresholds and seconds are shown to 0.1

// The controls of the "History" page: days the rows of each resolution are kept.
struct TRetentionRow {
  const char* Control;
  const char* Caption;  // untranslated
  int64_t THistoryRetention::*Field;
};
const std::array<TRetentionRow, kHistoryResolutionCount>& RetentionRows();

// What every control shows for `config`, by object name.
QVariantMap ControlValues(const TConfigData& config);
// Writes the controls' values (by object name; missing names are skipped) into `config`, then
// makes the alarm rules usable (ClampAlarmConfig). Fields without a control (geometry, map view,
// column widths, chart thresholds, the visibility of the balloon and chart items, Name and Units,
// the link alarm's times) are left as they are.
void StoreControlValues(const QVariantMap& values, TConfigData& config);

// Resets the fields of the page `tag` to DefaultConfig(); any other tag resets the whole record.
void RestorePageDefaults(TConfigData& config, int tag);

// The scan step text under the step track bar: "%d kHz" with position × 5 (translated).
QString ScanStepText(int position);

// Full range of "Set Max Range", MHz.
inline constexpr double kFullRangeFromMhz = 87.0;
inline constexpr double kFullRangeToMhz = 108.0;

// The band border and fill check boxes: each is enabled only while the other is checked, so the
// two cannot both be cleared.
struct TBandChecks {
  bool BorderEnabled = true;
  bool FillEnabled = true;
};
TBandChecks BandCheckStates(bool borderChecked, bool fillChecked);

// The dialog closes itself after kInactivitySeconds without keyboard or mouse activity in it:
// each one-second tick counts down and shows the rest; the tick that finds 0 asks the user
// whether to save. Activity starts the count again.
class TInactivityCountdown {
 public:
  static constexpr int kInactivitySeconds = 120;

  // One tick. True when the time is up (the count was already 0): ask and stop ticking.
  bool Tick();
  // Keyboard or mouse activity in the dialog.
  void Activity() { secondsLeft_ = kInactivitySeconds; }
  int SecondsLeft() const { return secondsLeft_; }
  // "Auto Close After: <seconds>" (translated) once the count runs; empty before the first tick.
  QString Text() const { return text_; }

 private:
  int secondsLeft_ = kInactivitySeconds;
  QString text_;
};

}  // namespace qv
