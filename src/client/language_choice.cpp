#include "client/language_choice.h"

#include "client/translation.h"

namespace qv {

std::vector<TLanguageChoice> LanguageChoices(const QString& localeFolder) {
  std::vector<TLanguageChoice> choices{{QStringLiteral("en"), Translate("English (default)")}};
  for (const TLanguageInfo& language : AvailableLanguages(localeFolder)) {
    if (language.Code == QStringLiteral("en")) continue;
    choices.push_back({language.Code, language.NativeName});
  }
  return choices;
}

int LanguageChoiceIndex(const std::vector<TLanguageChoice>& choices,
                        const QString& currentLanguage) {
  const QString prefix = currentLanguage.left(2);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].Code == prefix) return static_cast<int>(i);
  }
  return 0;
}

bool LanguageChangeNeedsRestart(const QString& chosenCode, const QString& currentLanguage) {
  return chosenCode != currentLanguage.left(2);
}

}  // namespace qv
