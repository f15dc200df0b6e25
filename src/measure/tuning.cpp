/*
 * Converts entered frequencies, builds preset captions and lays presets out on the six buttons and
 * the overflow list. BuildPresetBoard starts from the empty board, orders the presets with names
 * first, then fills buttons in order and puts the rest in the list.
 */
#include "measure/tuning.h"

#include <algorithm>

namespace qv {

// The result is a multiple of 50 kHz, so dividing by 10 is exact: 104.5 gives 104500 kHz, then
// 10450.
int SetFrequency10kHz(double mhz) { return NormalizeFrequency(mhz) / 10; }

QString FrequencyEntryText(int kHz) { return QString::number(kHz / 1000.0, 'f', 2); }

QString PresetCaption(int frequency10kHz, const QString& psName) {
  const QString frequency = QString::asprintf("%.2f", frequency10kHz / 100.0);
  // The frequency is right-aligned in 6 characters and the name left-aligned in 8, so captions
  // line up.
  return frequency.rightJustified(6) + u' ' + psName.leftJustified(8);
}

std::vector<TPreset> OrderPresets(const std::vector<TPreset>& presets) {
  std::vector<TPreset> ordered;
  ordered.reserve(presets.size());
  // Two passes keep each group in its input order: named presets in the first pass, unnamed ones
  // in the second.
  for (const bool named : {true, false}) {
    for (const TPreset& p : presets) {
      if (p.PsName.isEmpty() != named) ordered.push_back(TPreset::Make(p.Frequency, p.PsName));
    }
  }
  return ordered;
}

bool TPresetBoard::ButtonEnabled(int i, bool windowEnabled) const {
  if (i < 0 || i >= kPresetButtonCount) return false;
  // A button with tag 0 holds no preset and stays disabled.
  return windowEnabled && Buttons[static_cast<size_t>(i)].Tag != 0;
}

TPresetBoard EmptyPresetBoard(const QString& notAvailable) {
  TPresetBoard board;
  for (TPresetButton& b : board.Buttons) b = TPresetButton{notAvailable, 0, true};
  return board;
}

TPresetBoard BuildPresetBoard(const std::vector<TPreset>& presets, const QString& notAvailable,
                              const QString& selectPreset) {
  TPresetBoard board = EmptyPresetBoard(notAvailable);
  const std::vector<TPreset> ordered = OrderPresets(presets);
  // With seven or more presets, the sixth button is hidden and the list takes its place. For
  // example, 8 presets put 5 on buttons and 3 in the list after the "Select Preset" item.
  const bool withList = ordered.size() > static_cast<size_t>(kPresetButtonCount);
  const size_t buttons = withList ? kPresetButtonCount - 1 : kPresetButtonCount;
  board.Buttons.back().Visible = !withList;
  board.ListVisible = withList;
  const size_t onButtons = std::min(buttons, ordered.size());
  for (size_t i = 0; i < onButtons; ++i) {
    board.Buttons[i].Caption = ordered[i].Caption;
    board.Buttons[i].Tag = ordered[i].Frequency;
  }
  if (withList) {
    board.List.push_back({selectPreset, 0});
    for (size_t i = onButtons; i < ordered.size(); ++i) {
      board.List.push_back({ordered[i].Caption, ordered[i].Frequency});
    }
  }
  return board;
}

}  // namespace qv
