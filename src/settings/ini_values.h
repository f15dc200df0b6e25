// Value forms of the settings file. Integers are decimal (a "0x"/"0X" prefix reads hexadecimal,
// 1..8 digits taken as the 32-bit pattern); booleans are integers, non-zero meaning true; floats
// use the general form with up to 15 significant digits and the given decimal separator.
// Parsers return nothing for text that does not parse, so the caller falls back to its default.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::optional<int32_t> ParseIniInteger(std::string_view text);
std::optional<bool> ParseIniBoolean(std::string_view text);

// Accepts the given separator and also ".", so a file written under another regional setting
// keeps its values. Exponents ("1E-6") are accepted; infinities and NaN are not.
std::optional<double> ParseIniFloat(std::string_view text, std::string_view separator);

std::string FormatIniInteger(int32_t value);
std::string FormatIniBoolean(bool value);

// Fixed notation while the decimal exponent lies in -5..14 ("7,5", "75", "0,00001"), otherwise
// scientific ("1E-6", "1,5E20"). Non-finite values are written as "NAN", "INF", "-INF" and
// therefore read back as the default.
std::string FormatIniFloat(double value, std::string_view separator);

// File bytes of a text value: UTF-8 when they are valid UTF-8, otherwise Latin-1 (files written
// by the Windows program hold ANSI paths).
QString DecodeIniText(std::string_view bytes);

// UTF-8 bytes of a text value, cut before the first line break: a value cannot span lines.
std::string EncodeIniText(const QString& text);

}  // namespace qv
