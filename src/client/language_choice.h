// The language list offered to the user: English first (the program's own texts), then every
// language with a catalogue. Used by the settings dialog; no widgets here.
#pragma once

#include <QString>
#include <vector>

namespace qv {

struct TLanguageChoice {
  QString Code;  // stored in TConfigData::Language
  QString Name;  // shown to the user
};

// {"en", "English (default)"} followed by the languages under localeFolder with their own names.
std::vector<TLanguageChoice> LanguageChoices(const QString& localeFolder);

// The entry whose code equals the first two letters of currentLanguage; 0 when none does.
int LanguageChoiceIndex(const std::vector<TLanguageChoice>& choices,
                        const QString& currentLanguage);

// True when chosenCode is not the language in effect (compared on its first two letters), so a
// restart notice is due.
bool LanguageChangeNeedsRestart(const QString& chosenCode, const QString& currentLanguage);

}  // namespace qv
