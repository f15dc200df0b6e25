// The captions of the eleven measured quantities with their units, in the order of the device
// core's collectors (and of the history's quantities): the time chart's check boxes and the
// history window's quantity chooser. Pass them through Translate to show them.
#pragma once

#include <array>

#include "text/translatable_text.h"

namespace qv {

inline constexpr std::array<const char*, 11> kQuantityCaptions = {
    TranslatableText("MPX [kHz]"),     TranslatableText("MPX Pos [kHz]"),
    TranslatableText("MPX Neg [kHz]"), TranslatableText("MPX Mean [kHz]"),
    TranslatableText("MPX Min [kHz]"), TranslatableText("LEFT [dB]"),
    TranslatableText("RIGHT [dB]"),    TranslatableText("RF Level [dBµV]"),
    TranslatableText("PILOT [kHz]"),   TranslatableText("RDS [kHz]"),
    TranslatableText("MULTIPATH [%]")};

}  // namespace qv
