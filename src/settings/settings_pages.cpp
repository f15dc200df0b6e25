/*
 * Builds one static table of bindings, each pairing a control's object name, page and kind with a
 * getter and setter on TConfigData, and drives every public function from it. ControlValues reads
 * all getters into a map keyed by object name, StoreControlValues feeds matching entries back
 * through the setters, and RestorePageDefaults copies one page's fields from DefaultConfig()
 * through the same pair. SettingsFields is that table without its functions, so the field list and
 * the read and write logic come from one source. The page, alarm-row and retention-row tables are
 * function-local statics built on first call.
 */
#include "settings/settings_pages.h"

#include <cmath>
#include <functional>

#include "client/translation.h"
#include "settings/retention_days.h"

namespace qv {
namespace {

// Reads and writes one field the way its control shows it.
struct TBinding {
  TSettingsField Field;
  // Get yields the QVariant type that TControlKind assigns to the field's kind; Set converts such
  // a value back and may ignore one that means nothing was chosen.
  std::function<QVariant(const TConfigData&)> Get;
  std::function<void(TConfigData&, const QVariant&)> Set;
};

// The colour goes out as uint and back through int32_t, so its bit pattern survives the round
// trip, including values with the high bit set.
template <int I>
TBinding Swatch(const char* control, int page) {
  return {{control, page, TControlKind::Swatch},
          [](const TConfigData& c) { return QVariant(uint(c.Visuals[I].Color)); },
          [](TConfigData& c, const QVariant& v) { c.Visuals[I].Color = int32_t(v.toUInt()); }};
}

// The visibility flag of the same Visuals entry a Swatch colours, shown as a check box.
template <int I>
TBinding Shown(const char* control, int page) {
  return {{control, page, TControlKind::Check},
          [](const TConfigData& c) { return QVariant(c.Visuals[I].Visible); },
          [](TConfigData& c, const QVariant& v) { c.Visuals[I].Visible = v.toBool(); }};
}

// A pointer-to-member template argument lets one helper serve every bool field while its lambdas
// stay captureless.
template <bool TConfigData::*F>
TBinding Check(const char* control, int page) {
  return {{control, page, TControlKind::Check},
          [](const TConfigData& c) { return QVariant(c.*F); },
          [](TConfigData& c, const QVariant& v) { c.*F = v.toBool(); }};
}

// The limits go into the field description for the control to apply; Set itself writes the int as
// it arrives.
template <int32_t TConfigData::*F>
TBinding Number(const char* control, int page, int minimum, int maximum) {
  return {{control, page, TControlKind::Number, minimum, maximum},
          [](const TConfigData& c) { return QVariant(int(c.*F)); },
          [](TConfigData& c, const QVariant& v) { c.*F = v.toInt(); }};
}

// The field holds kHz and the control shows MHz, so Get divides by 1000 and Set multiplies back.
template <int32_t TConfigData::*F>
TBinding Megahertz(const char* control, int page) {
  return {{control, page, TControlKind::Megahertz},
          [](const TConfigData& c) { return QVariant(c.*F / 1000.0); },
          [](TConfigData& c, const QVariant& v) {
            // Rounding to the nearest kHz keeps a value such as 98.7 MHz, whose double is not
            // exact, from being cut one kHz low by a plain cast.
            c.*F = int32_t(std::nearbyint(v.toDouble() * 1000.0));
          }};
}

template <int32_t TConfigData::*F>
TBinding Choice(const char* control, int page) {
  return {{control, page, TControlKind::Choice},
          [](const TConfigData& c) { return QVariant(int(c.*F)); },
          [](TConfigData& c, const QVariant& v) {
            // A negative index means the drop-down has no selection; the field then keeps its
            // current value.
            if (v.toInt() >= 0) c.*F = v.toInt();
          }};
}

// Two radio buttons share MapPlacement: each reads as checked when the placement equals its
// constant, and only a checked one writes, so the unchecked partner's false cannot overwrite the
// choice.
template <int32_t Placement>
TBinding Placed(const char* control) {
  return {{control, spMap, TControlKind::Radio},
          [](const TConfigData& c) { return QVariant(c.MapPlacement == Placement); },
          [](TConfigData& c, const QVariant& v) {
            if (v.toBool()) c.MapPlacement = Placement;
          }};
}

// Same scheme as Placed: rbDefPlayer and rbSelPlayer share UseDefaultPlayer and only the checked
// one writes it.
template <bool Default>
TBinding Player(const char* control) {
  return {{control, spAudioManager, TControlKind::Radio},
          [](const TConfigData& c) { return QVariant(c.UseDefaultPlayer == Default); },
          [](TConfigData& c, const QVariant& v) {
            if (v.toBool()) c.UseDefaultPlayer = Default;
          }};
}

// Kind and member pointer vary per alarm row at run time, so unlike the template helpers these
// lambdas capture them by value.
TBinding Threshold(const char* control, TAlarmKind kind, double TAlarmRule::*field) {
  return {{control, spAlarms, TControlKind::Decimal},
          [=](const TConfigData& c) { return QVariant(c.Alarms.Rule(kind).*field); },
          [=](TConfigData& c, const QVariant& v) { c.Alarms.Rule(kind).*field = v.toDouble(); }};
}

TBinding Seconds(const char* control, TAlarmKind kind, int32_t TAlarmRule::*field) {
  return {{control, spAlarms, TControlKind::Decimal},
          [=](const TConfigData& c) { return QVariant(c.Alarms.Rule(kind).*field / 1000.0); },
          [=](TConfigData& c, const QVariant& v) {
            // Seconds with one decimal become whole milliseconds: 2.5 stores 2500, and llround
            // keeps 0.3 s, whose double is not exact, at 300 rather than 299.
            c.Alarms.Rule(kind).*field = int32_t(std::llround(v.toDouble() * 1000.0));
          }};
}

// The bindings of the first six pages followed by those of the "Alarms" and "History" pages.
std::vector<TBinding> WithAlarmsAndHistory(std::vector<TBinding> bindings) {
  // Rows with null On or Off (PI and PS) get only their two time bindings.
  for (const TAlarmRow& row : AlarmRows()) {
    if (row.On) bindings.push_back(Threshold(row.On, row.Kind, &TAlarmRule::On));
    if (row.Off) bindings.push_back(Threshold(row.Off, row.Kind, &TAlarmRule::Off));
    bindings.push_back(Seconds(row.TimeOn, row.Kind, &TAlarmRule::TimeOnMs));
    bindings.push_back(Seconds(row.TimeOff, row.Kind, &TAlarmRule::TimeOffMs));
  }
  bindings.push_back(
      {{"cbNotifications", spAlarms, TControlKind::Check},
       [](const TConfigData& c) { return QVariant(c.Alarms.Notifications); },
       [](TConfigData& c, const QVariant& v) { c.Alarms.Notifications = v.toBool(); }});
  for (const TRetentionRow& row : RetentionRows()) {
    // Copied out so each lambda captures just the member pointer, not the whole row.
    const auto field = row.Field;
    bindings.push_back(
        {{row.Control, spHistory, TControlKind::Number, kMinRetentionDays, kMaxRetentionDays},
         [=](const TConfigData& c) { return QVariant(RetentionDays(c.History.*field)); },
         [=](TConfigData& c, const QVariant& v) { c.History.*field = RetentionMs(v.toInt()); }});
  }
  return bindings;
}

const std::vector<TBinding>& Bindings() {
  // Initialised once on first call, page by page; edLineWidth keeps the width in the Color slot of
  // viLineWidth, and WithAlarmsAndHistory appends the alarm and history entries after the inline
  // ones.
  static const std::vector<TBinding> bindings = WithAlarmsAndHistory({
      // Common Visuals
      Choice<&TConfigData::LedTheme>("cbLedTheme", spCommonVisuals),
      Swatch<viBackground>("sbBackground", spCommonVisuals),
      Swatch<viGrid>("sbGrid", spCommonVisuals),
      Swatch<viCursor>("sbCursor", spCommonVisuals),
      Swatch<viAxis>("sbAxis", spCommonVisuals),
      {{"edLineWidth", spCommonVisuals, TControlKind::Number, 1, 5},
       [](const TConfigData& c) { return QVariant(int(c.Visuals[viLineWidth].Color)); },
       [](TConfigData& c, const QVariant& v) { c.Visuals[viLineWidth].Color = v.toInt(); }},
      // Band Analyzer
      Megahertz<&TConfigData::ScanFrom>("edFrom", spBandAnalyzer),
      Megahertz<&TConfigData::ScanTo>("edTo", spBandAnalyzer),
      Number<&TConfigData::ScanStep>("tbStep", spBandAnalyzer, 1, 3),
      Choice<&TConfigData::ZoomMode>("cboxZoom", spBandAnalyzer),
      Swatch<viBandBorder>("btnBandBorderColor", spBandAnalyzer),
      Shown<viBandBorder>("cbBandBorder", spBandAnalyzer),
      Swatch<viBandFill>("btnBandFillColor", spBandAnalyzer),
      Shown<viBandFill>("cbBandFill", spBandAnalyzer),
      Check<&TConfigData::BandSmooth>("cbSmooth", spBandAnalyzer),
      Swatch<viBalloonBorder>("btnBalloonBorder", spBandAnalyzer),
      Swatch<viBalloonText>("btnBalloonText", spBandAnalyzer),
      Swatch<viBalloonInactive>("btnBalloonInactive", spBandAnalyzer),
      Swatch<viBalloonActive>("btnBalloonActive", spBandAnalyzer),
      Check<&TConfigData::ShowBalloons>("cbBalloons", spBandAnalyzer),
      Check<&TConfigData::ValuesOnCursors>("cbValuesOnMarkers", spBandAnalyzer),
      Check<&TConfigData::ShowDateTime>("cbShowDateTime", spBandAnalyzer),
      // FM Spectrum
      Swatch<viMpx>("sbMPX", spFmSpectrum),
      Shown<viMpx>("cbMPX", spFmSpectrum),
      Swatch<viMpxPos>("sbMPXPos", spFmSpectrum),
      Shown<viMpxPos>("cbMPXPos", spFmSpectrum),
      Swatch<viMpxNeg>("sbMPXNeg", spFmSpectrum),
      Shown<viMpxNeg>("cbMPXNeg", spFmSpectrum),
      Swatch<viMpxMean>("sbMPXMean", spFmSpectrum),
      Shown<viMpxMean>("cbMPXMean", spFmSpectrum),
      Swatch<viMpxMin>("sbMPXMin", spFmSpectrum),
      Shown<viMpxMin>("cbMPXMin", spFmSpectrum),
      Swatch<viLeft>("sbLEFT", spFmSpectrum),
      Shown<viLeft>("cbLEFT", spFmSpectrum),
      Swatch<viRight>("sbRIGHT", spFmSpectrum),
      Shown<viRight>("cbRIGHT", spFmSpectrum),
      Swatch<viRfLevel>("sbRF", spFmSpectrum),
      Shown<viRfLevel>("cbRF", spFmSpectrum),
      Swatch<viMultipath>("sbMULTIPATH", spFmSpectrum),
      Shown<viMultipath>("cbMULTIPATH", spFmSpectrum),
      Swatch<viPilot>("sbPILOT", spFmSpectrum),
      Shown<viPilot>("cbPILOT", spFmSpectrum),
      Swatch<viRds>("sbRDS", spFmSpectrum),
      Shown<viRds>("cbRDS", spFmSpectrum),
      // Audio Manager
      Number<&TConfigData::StreamPort>("edStreamPort", spAudioManager, 1024, 65000),
      Player<true>("rbDefPlayer"),
      Player<false>("rbSelPlayer"),
      {{"edPlayer", spAudioManager, TControlKind::Text},
       [](const TConfigData& c) { return QVariant(c.PlayerPath); },
       [](TConfigData& c, const QVariant& v) { c.PlayerPath = CutToMaxTextLength(v.toString()); }},
      // Map
      Placed<1>("rbMapBottom"),
      Placed<0>("rbMapRight"),
      // Language
      {{"cbLanguages", spLanguage, TControlKind::Language},
       [](const TConfigData& c) { return QVariant(c.Language); },
       [](TConfigData& c, const QVariant& v) { c.Language = v.toString(); }},
  });
  return bindings;
}

}  // namespace

// Display order is not tag order (Language has tag 5 but comes last), so a page's index here is
// not its tag.
const std::array<TSettingsPageInfo, 8>& SettingsPages() {
  static const std::array<TSettingsPageInfo, 8> pages = {{
      {spCommonVisuals, TranslatableText("Common Visuals")},
      {spBandAnalyzer, TranslatableText("Band Analyzer")},
      {spFmSpectrum, TranslatableText("FM Spectrum")},
      {spAudioManager, TranslatableText("Audio Manager")},
      {spMap, TranslatableText("Map")},
      {spAlarms, TranslatableText("Alarms")},
      {spHistory, TranslatableText("History")},
      {spLanguage, TranslatableText("Language")},
  }};
  return pages;
}

// Built once from Bindings(), so it lists the same controls in the same order ControlValues and
// StoreControlValues walk.
const std::vector<TSettingsField>& SettingsFields() {
  static const std::vector<TSettingsField> fields = [] {
    std::vector<TSettingsField> out;
    for (const TBinding& b : Bindings()) out.push_back(b.Field);
    return out;
  }();
  return fields;
}

// Row order sets the order of the alarm bindings and so of the Alarms entries in SettingsFields.
const std::vector<TAlarmRow>& AlarmRows() {
  static const std::vector<TAlarmRow> rows = {
      {TAlarmKind::Carrier, "edCarrierOn", "edCarrierOff", "edCarrierTimeOn", "edCarrierTimeOff"},
      {TAlarmKind::Overmodulation, "edOvermodulationOn", "edOvermodulationOff",
       "edOvermodulationTimeOn", "edOvermodulationTimeOff"},
      {TAlarmKind::Pilot, "edPilotOn", "edPilotOff", "edPilotTimeOn", "edPilotTimeOff"},
      {TAlarmKind::Rds, "edRdsOn", "edRdsOff", "edRdsTimeOn", "edRdsTimeOff"},
      {TAlarmKind::Pi, nullptr, nullptr, "edPiTimeOn", "edPiTimeOff"},
      {TAlarmKind::Ps, nullptr, nullptr, "edPsTimeOn", "edPsTimeOff"},
      {TAlarmKind::Silence, "edSilenceOn", "edSilenceOff", "edSilenceTimeOn", "edSilenceTimeOff"},
      {TAlarmKind::Multipath, "edMultipathOn", "edMultipathOff", "edMultipathTimeOn",
       "edMultipathTimeOff"},
  };
  return rows;
}

// Each Field points at the THistoryRetention member, in ms, that its control edits in days.
const std::array<TRetentionRow, kHistoryResolutionCount>& RetentionRows() {
  static const std::array<TRetentionRow, kHistoryResolutionCount> rows = {{
      {"edRows10sDays", TranslatableText("10-second rows"), &THistoryRetention::Rows10sMs},
      {"edRows1minDays", TranslatableText("1-minute rows"), &THistoryRetention::Rows1minMs},
      {"edRows15minDays", TranslatableText("15-minute rows"), &THistoryRetention::Rows15minMs},
  }};
  return rows;
}

// Keys are the object names read as Latin-1; insert replaces, so a repeated name would keep only
// the last binding's value.
QVariantMap ControlValues(const TConfigData& config) {
  QVariantMap values;
  for (const TBinding& b : Bindings())
    values.insert(QString::fromLatin1(b.Field.Control), b.Get(config));
  return values;
}

void StoreControlValues(const QVariantMap& values, TConfigData& config) {
  for (const TBinding& b : Bindings()) {
    // A control missing from `values` leaves its field untouched, so a partial map updates only
    // what it names.
    const auto it = values.constFind(QString::fromLatin1(b.Field.Control));
    if (it != values.constEnd()) b.Set(config, *it);
  }
  // Run after every setter so thresholds and times written one by one are made usable together.
  config.Alarms = ClampAlarmConfig(config.Alarms);
}

void RestorePageDefaults(TConfigData& config, int tag) {
  bool known = false;
  for (const TBinding& b : Bindings()) {
    if (b.Field.Page != tag) continue;
    known = true;
    // Going through Get and Set applies the control's form to the default too, such as megahertz
    // rounded back to whole kHz.
    b.Set(config, b.Get(DefaultConfig()));
  }
  // Every TSettingsPage tag has at least one binding, so only a tag outside the enum reaches this.
  if (!known) config = DefaultConfig();
}

QString ScanStepText(int position) {
  // The step track bar runs 1..3, so positions show 5, 10 and 15 kHz; the translated format must
  // keep its single %d.
  return QString::asprintf(TranslateFormat("%d kHz").constData(), position * 5);
}

TBandChecks BandCheckStates(bool borderChecked, bool fillChecked) {
  // Each box's enabled state follows the other's check: with fill cleared, border is disabled and
  // so stays checked.
  return {fillChecked, borderChecked};
}

bool TInactivityCountdown::Tick() {
  // Once at 0, further ticks keep returning true and leave the text as it was until Activity
  // refills the count.
  if (secondsLeft_ == 0) return true;
  --secondsLeft_;
  // The text shows the seconds left after this tick: from 120 the first tick shows 119, and the
  // tick after the one showing 0 is the one that returns true.
  text_ = Translate("Auto Close After") + QStringLiteral(": ") + QString::number(secondsLeft_);
  return false;
}

}  // namespace qv
