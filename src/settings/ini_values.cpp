/*
 * Converts between ini value strings and int, bool, double and text values. Each parser trims
 * blanks, accepts only a full match and otherwise returns nullopt, so callers keep their previous
 * value. Floats are read and written with a given decimal separator. Text is read as UTF-8 with a
 * Latin-1 fallback and written as UTF-8 up to its first line break.
 */
#include "settings/ini_values.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
  text = Trimmed(text);
  // A 0x prefix selects hex of at most eight digits, read as unsigned and converted to int32_t, so
  // "0xFFFFFFFF" gives -1. "0x" alone is too short for this branch and fails in the decimal one.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (digits.size() > 8) return std::nullopt;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return static_cast<int32_t>(value);
  }
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars does not accept a leading '+', so it is stripped here. "+-5" and a lone "+" are
  // rejected, while "-5" goes to from_chars as it is.
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // A value outside int32_t range gives an error code, so "3000000000" is rejected instead of
  // wrapping.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseIniBoolean(std::string_view text) {
  const std::optional<int32_t> value = ParseIniInteger(text);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<double> ParseIniFloat(std::string_view text, std::string_view separator) {
  text = Trimmed(text);
  // Rewritten into the "C" form that from_chars reads, checking the grammar on the way:
  // [sign] digits [sep digits] [e [sign] digits], with at least one mantissa digit.
  std::string canonical;
  canonical.reserve(text.size());
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') canonical.push_back('-');
    ++i;
  }
  int mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    canonical.push_back(text[i++]);
    ++mantissaDigits;
  }
  // The given separator is tried first and then '.', so with separator "," both "1,5" and "1.5"
  // read as 1.5.
  if (!separator.empty() && text.substr(i).starts_with(separator)) {
    i += separator.size();
    canonical.push_back('.');
  } else if (i < text.size() && text[i] == '.') {
    ++i;
    canonical.push_back('.');
  }
  while (i < text.size() && IsDigit(text[i])) {
    canonical.push_back(text[i++]);
    ++mantissaDigits;
  }
  // Digits may sit on either side of the separator: ".5" and "5." pass, while "." and "e3" fail.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    canonical.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) canonical.push_back(text[i++]);
    int exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      canonical.push_back(text[i++]);
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // An exponent beyond double range, such as "1e400", is rejected.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatIniInteger(int32_t value) { return std::to_string(value); }

std::string FormatIniBoolean(bool value) { return value ? "1" : "0"; }

std::string FormatIniFloat(double value, std::string_view separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  // Fifteen significant digits as d.dddddddddddddde[+-]x.
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  if (ec != std::errc()) return "0";
  const std::string_view scientific(buffer, static_cast<size_t>(end - buffer));
  const size_t ePos = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(0, ePos)) {
    if (IsDigit(c)) digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(std::string(scientific.substr(ePos + 1)).c_str());

  std::string out = negative ? "-" : "";
  // Very small or very large magnitudes use E notation with a signed exponent; e.g. 1e-7 gives
  // "1E-7".
  if (exponent < -5 || exponent >= 15) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += separator;
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    // E.g. 1200 gives digits "12" with exponent 3, so four integer digits, padded to "1200". 2.5
    // gives "2", the separator, then "5".
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits;
      out.append(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits);
      out += separator;
      out += digits.substr(integerDigits);
    }
  } else {
    // E.g. 0.00125 has exponent -3, so two zeros follow the separator before "125".
    out += '0';
    out += separator;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

QString DecodeIniText(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(view);
  // Any invalid UTF-8 sequence makes the whole value Latin-1, so each byte becomes one character.
  if (utf8.hasError()) return QString::fromLatin1(view);
  return text;
}

std::string EncodeIniText(const QString& text) {
  qsizetype length = text.size();
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Only the text before the first CR or LF is kept; e.g. "a", LF, "b" is stored as "a".
    if (text.at(i) == u'\r' || text.at(i) == u'\n') {
      length = i;
      break;
    }
  }
  return text.left(length).toStdString();
}

}  // namespace qv
