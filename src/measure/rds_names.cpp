/*
 * Lookup tables from RDS codes to English text keys, each entry passed through TranslatableText
 * and held as const char* with static lifetime. Indexed lookups go through At, which returns ""
 * for an index outside its table. DiText instead tests one bit of the DI code and returns nullptr
 * for an unknown selector.
 */
#include "measure/rds_names.h"

#include <array>
#include <cstddef>

#include "text/translatable_text.h"

namespace qv {
namespace {

// Indexed by the 5-bit PTY code, so each of the 32 codes has a name.
constexpr std::array<const char*, 32> kPtyNames = {
    TranslatableText("None"),
    TranslatableText("News"),
    TranslatableText("Current Affairs"),
    TranslatableText("Information"),
    TranslatableText("Sport"),
    TranslatableText("Education"),
    TranslatableText("Drama"),
    TranslatableText("Culture"),
    TranslatableText("Science"),
    TranslatableText("Varied"),
    TranslatableText("Pop Music"),
    TranslatableText("Rock Music"),
    TranslatableText("Easy Listening"),
    TranslatableText("Light Classical"),
    TranslatableText("Serious Classical"),
    TranslatableText("Other Music"),
    TranslatableText("Weather"),
    TranslatableText("Finance"),
    TranslatableText("Children's Progs"),
    TranslatableText("Social Affairs"),
    TranslatableText("Religion"),
    TranslatableText("Phone In"),
    TranslatableText("Travel"),
    TranslatableText("Leisure"),
    TranslatableText("Jazz Music"),
    TranslatableText("Country Music"),
    TranslatableText("National Music"),
    TranslatableText("Oldies Music"),
    TranslatableText("Folk Music"),
    TranslatableText("Documentary"),
    TranslatableText("Alarm Test"),
    TranslatableText("Alarm"),
};

// Index 0 is the cleared flag, 1 the set one.
constexpr std::array<const char*, 2> kFlagTexts = {TranslatableText("OFF"), TranslatableText("ON")};
constexpr std::array<const char*, 2> kMusicSpeechTexts = {TranslatableText("SPEECH"),
                                                          TranslatableText("MUSIC")};

// Which bit of the DI code a selector tests, and the texts for that bit set and cleared.
struct TDiBitText {
  unsigned Bit;
  const char* Set;
  const char* Clear;
};
// Row order is the selector order: selector 0 tests bit 3, and selector 3 tests bit 0.
constexpr std::array<TDiBitText, 4> kDiTexts = {{
    {3, TranslatableText("Dynamic"), TranslatableText("Static")},
    {2, TranslatableText("Compressed"), TranslatableText("Not Compressed")},
    {1, TranslatableText("AH"), TranslatableText("Not AH")},
    {0, TranslatableText("STEREO"), TranslatableText("MONO")},
}};

constexpr std::array<const char*, 7> kWeekdays = {TranslatableText("Mon"), TranslatableText("Tue"),
                                                  TranslatableText("Wed"), TranslatableText("Thu"),
                                                  TranslatableText("Fri"), TranslatableText("Sat"),
                                                  TranslatableText("Sun")};
constexpr std::array<const char*, 12> kMonths = {
    TranslatableText("Jan"), TranslatableText("Feb"), TranslatableText("Mar"),
    TranslatableText("Apr"), TranslatableText("May"), TranslatableText("Jun"),
    TranslatableText("Jul"), TranslatableText("Aug"), TranslatableText("Sep"),
    TranslatableText("Oct"), TranslatableText("Nov"), TranslatableText("Dec")};

// Rejects negatives before the cast to size_t, so a negative index cannot wrap to a large one.
template <std::size_t N>
const char* At(const std::array<const char*, N>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return "";
  return table[static_cast<std::size_t>(index)];
}

}  // namespace

const char* PtyName(int pty) { return At(kPtyNames, pty); }

const char* FlagText(int flag) { return At(kFlagTexts, flag); }

const char* MusicSpeechText(int flag) { return At(kMusicSpeechTexts, flag); }

const char* DiText(unsigned di, int selector) {
  if (selector < 0 || selector >= static_cast<int>(kDiTexts.size())) return nullptr;
  const TDiBitText& entry = kDiTexts[static_cast<std::size_t>(selector)];
  // For example, di = 1 with selector 3 tests bit 0 and gives "STEREO"; selector 0 tests bit 3 and
  // gives "Static".
  return ((di >> entry.Bit) & 1U) != 0 ? entry.Set : entry.Clear;
}

const char* WeekdayName(int index) { return At(kWeekdays, index); }

// Months are 1-based and the table 0-based: 1 reads "Jan", while 0 and 13 give "".
const char* MonthName(int month) { return At(kMonths, month - 1); }

}  // namespace qv
