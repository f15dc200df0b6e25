#include "measure/rds_names.h"

#include <array>
#include <cstddef>

namespace qv {
namespace {

constexpr std::array<const char*, 32> kPtyNames = {
    "None",          "News",           "Current Affairs", "Information",      "Sport",
    "Education",     "Drama",          "Culture",         "Science",          "Varied",
    "Pop Music",     "Rock Music",     "Easy Listening",  "Light Classical",  "Serious Classical",
    "Other Music",   "Weather",        "Finance",         "Children's Progs", "Social Affairs",
    "Religion",      "Phone In",       "Travel",          "Leisure",          "Jazz Music",
    "Country Music", "National Music", "Oldies Music",    "Folk Music",       "Documentary",
    "Alarm Test",    "Alarm",
};

constexpr std::array<const char*, 2> kFlagTexts = {"OFF", "ON"};
constexpr std::array<const char*, 2> kMusicSpeechTexts = {"SPEECH", "MUSIC"};

struct TDiBitText {
  unsigned Bit;
  const char* Set;
  const char* Clear;
};
constexpr std::array<TDiBitText, 4> kDiTexts = {{
    {3, "Dynamic", "Static"},
    {2, "Compressed", "Not Compressed"},
    {1, "AH", "Not AH"},
    {0, "STEREO", "MONO"},
}};

constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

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
  return ((di >> entry.Bit) & 1U) != 0 ? entry.Set : entry.Clear;
}

const char* WeekdayName(int index) { return At(kWeekdays, index); }

const char* MonthName(int month) { return At(kMonths, month - 1); }

}  // namespace qv
