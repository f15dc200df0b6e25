// Fixed names of the values of an enumeration numbered 0..N-1, for the names the alarm library
// writes and reads (kinds, event states, link failures).
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>

namespace qv {

template <typename Enum, std::size_t N>
QString EnumName(const std::array<const char*, N>& names, Enum value) {
  return QString::fromLatin1(names[static_cast<std::size_t>(value)]);
}

// The value whose name is exactly `name` (case-sensitive); nothing for any other text.
template <typename Enum, std::size_t N>
std::optional<Enum> EnumFromName(const std::array<const char*, N>& names, QStringView name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == QLatin1String(names[i])) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace qv
