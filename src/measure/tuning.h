// Frequencies entered by the user, tuning presets and how the presets are laid out on the six
// preset buttons and the preset list of the device window. Units: MHz in entry fields, kHz
// inside the client, units of 10 kHz in presets and on the wire.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "measure/normalize_frequency.h"

namespace qv {

inline constexpr int kMinFrequencyKHz = kBandLowKHz;
inline constexpr int kMaxFrequencyKHz = kBandHighKHz;

// The frequency in units of 10 kHz that "SET" sends for an entry of `mhz`.
int SetFrequency10kHz(double mhz);

// The entry field's text for a frequency in kHz: MHz with two decimals ("104.50").
QString FrequencyEntryText(int kHz);

// "%*s %-8s" filled with 6, the frequency (`frequency10kHz` / 100 with "%.2f") and the name.
QString PresetCaption(int frequency10kHz, const QString& psName);

struct TPreset {
  int Frequency = 0;  // units of 10 kHz (10450 = 104.50 MHz)
  QString PsName;     // empty when the preset has none
  QString Caption;

  static TPreset Make(int frequency10kHz, const QString& psName) {
    return {frequency10kHz, psName, PresetCaption(frequency10kHz, psName)};
  }
  bool operator==(const TPreset&) const = default;
};

// The presets with a name first, then those without, each part in its given order; every
// caption rebuilt from frequency and name.
std::vector<TPreset> OrderPresets(const std::vector<TPreset>& presets);

inline constexpr int kPresetButtonCount = 6;
// Button names in the order of filling: the left column top to bottom, then the right column.
inline constexpr std::array<const char*, kPresetButtonCount> kPresetButtonNames = {
    "btnPr1", "btnPr3", "btnpr5", "btnPr2", "btnPr4", "btnPr6"};

struct TPresetButton {
  QString Caption;  // the translated "N/A" when the button holds no preset
  int Tag = 0;      // the preset's frequency in 10 kHz; 0 = no preset
  bool Visible = true;

  bool operator==(const TPresetButton&) const = default;
};

struct TPresetListItem {
  QString Caption;
  int Frequency = 0;  // 0 for the first item, "Select Preset"

  bool operator==(const TPresetListItem&) const = default;
};

// What the preset buttons and the preset list show. `Buttons` are in the order of filling
// (kPresetButtonNames); the list stands in the place of the last one when it is shown.
struct TPresetBoard {
  std::array<TPresetButton, kPresetButtonCount> Buttons;
  bool ListVisible = false;
  std::vector<TPresetListItem> List;  // empty while hidden

  // Enabled state of button `i` under the window's enable state.
  bool ButtonEnabled(int i, bool windowEnabled) const;
  bool operator==(const TPresetBoard&) const = default;
};

// The board at window creation: every button "N/A" with tag 0, the list hidden and empty.
// `notAvailable` is the text for empty buttons (the translated "N/A").
TPresetBoard EmptyPresetBoard(const QString& notAvailable);

// Distributes the ordered presets: up to six buttons with at most six presets; with seven or
// more five buttons and the list (first item `selectPreset`, then the presets without a button).
TPresetBoard BuildPresetBoard(const std::vector<TPreset>& presets, const QString& notAvailable,
                              const QString& selectPreset);

}  // namespace qv
