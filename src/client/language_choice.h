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

// The entry the list shows for the stored code (TConfigData::Language): that code's entry, or
// with none stored (empty) the entry of the language in effect.
int ShownLanguageIndex(const std::vector<TLanguageChoice>& choices, const QString& storedCode,
                       const QString& currentLanguage);

// The code to store when the entry chosen is selected: storedCode itself (possibly empty) while
// chosen is the entry shown for it, so an untouched list changes nothing; else chosen's code.
QString LanguageToStore(const std::vector<TLanguageChoice>& choices, int chosen,
                        const QString& storedCode, const QString& currentLanguage);

// True when storedCode names a language other than the one in effect (compared on its first two
// letters), so a restart notice is due; never with no language stored.
bool LanguageChangeNeedsRestart(const QString& storedCode, const QString& currentLanguage);

}  // namespace qv
