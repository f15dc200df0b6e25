// Display texts of the band chart: value read-outs, axis labels and the scan description.
// Numbers with unit symbols read the same in every language and are not looked up; worded
// texts are translated at the moment of use.
#pragma once

#include <QString>
#include <cstdint>

namespace qv {

// Kinds of value passed to the chart's value-text callback.
enum class TBandValueKind : int {
  vkFrequency = 3,  // kHz
  vkLevel = 4,      // 0.01 dBµV
};

enum class TBandAxis : int {
  baBottom = 0,  // frequency, kHz
  baLeft = 1,    // level, 0.01 dBµV
};

// The device window's value texts: frequency as "%3.2f MHz" of kHz / 1000, level as
// "%.2f dBµV" of value / 100.
QString BandValueText(TBandValueKind kind, double value);

// The device window's axis labels for a label at `value`: bottom axis "%.1f MHz" of the whole
// kHz / 1000; left axis "dBµV" for 0, else "%.0f" of value / 100.
QString BandAxisLabel(TBandAxis axis, double value);

// "Scan Range: 87.00 - 108.00 MHz, Scan Step: 5 kHz" for a range in units of 10 kHz and the
// step in kHz.
QString ScanInfoText(int32_t from10kHz, int32_t to10kHz, int stepKHz);

}  // namespace qv
