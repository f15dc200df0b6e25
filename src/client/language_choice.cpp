/*
 * Builds the language list and maps between a list entry, the stored code and the language in
 * effect, matching codes on their first two letters.
 */
#include "client/language_choice.h"

#include "client/translation.h"

namespace qv {

std::vector<TLanguageChoice> LanguageChoices(const QString& localeFolder) {
  std::vector<TLanguageChoice> choices{{QStringLiteral("en"), Translate("English (default)")}};
  for (const TLanguageInfo& language : AvailableLanguages(localeFolder)) {
    // English is already the first entry, so a catalogue for it is skipped rather than listed
    // twice.
    if (language.Code == QStringLiteral("en")) continue;
    choices.push_back({language.Code, language.NativeName});
  }
  return choices;
}

int LanguageChoiceIndex(const std::vector<TLanguageChoice>& choices,
                        const QString& currentLanguage) {
  // Only the prefix is compared, so "de_AT" selects the "de" entry; with no match the English
  // entry at 0 is shown.
  const QString prefix = currentLanguage.left(2);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].Code == prefix) return static_cast<int>(i);
  }
  return 0;
}

int ShownLanguageIndex(const std::vector<TLanguageChoice>& choices, const QString& storedCode,
                       const QString& currentLanguage) {
  return LanguageChoiceIndex(choices, storedCode.isEmpty() ? currentLanguage : storedCode);
}

QString LanguageToStore(const std::vector<TLanguageChoice>& choices, int chosen,
                        const QString& storedCode, const QString& currentLanguage) {
  // An index outside the list also keeps storedCode, so no entry is read past either end.
  if (chosen < 0 || chosen >= static_cast<int>(choices.size()) ||
      chosen == ShownLanguageIndex(choices, storedCode, currentLanguage))
    return storedCode;
  return choices[static_cast<size_t>(chosen)].Code;
}

bool LanguageChangeNeedsRestart(const QString& storedCode, const QString& currentLanguage) {
  // Example: stored "de" with "de_DE" in effect compares "de" with "de", so no restart; stored
  // "fr" would need one.
  return !storedCode.isEmpty() && storedCode != currentLanguage.left(2);
}

}  // namespace qv
