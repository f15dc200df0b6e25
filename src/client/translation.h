// Translation of user-visible texts through GNU gettext catalogues of the domain "core"
// (<locale folder>/<code>/LC_MESSAGES/core.mo). Set up once at start-up, before any window
// exists; Translate may then be called from any thread and costs one catalogue lookup.
#pragma once

#include <QString>
#include <vector>

namespace qv {

// The catalogue text of text (UTF-8) in the current language, or text itself when the
// catalogue has none or no catalogue is loaded. Format texts are translated first, filled after.
QString Translate(const char* text);
QString Translate(const QString& text);

// Marks a literal of a table for the catalogue: the text reaches Translate later, through a
// variable. Expands to the literal itself.
#define TranslatableText(text) text

// Start-up choice of the language: key Lang of section Application of the settings file
// ("en" when the file lacks it); with no settings file the environment decides (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG). The no-argument form uses conf/qv7300cl.ini beside the program
// and LocaleFolder(). Call on the user-interface thread.
void SetUpTranslation();
void SetUpTranslation(const QString& settingsPath, const QString& localeFolder);

// Loads the catalogue of code ("de", "de_DE.UTF-8"; empty: the environment's language) from
// localeFolder. A missing or damaged catalogue leaves every text untranslated.
void UseLanguage(const QString& code, const QString& localeFolder);

// The language code in effect since the last set-up ("en" before any set-up or when neither
// the settings nor the environment name one).
QString CurrentLanguage();

// The folder of the catalogues: $QV7300_LOCALE_DIR when set; else "locale" beside the program;
// else, for an installed program (<prefix>/bin), <prefix>/share/locale when it holds a catalogue
// of ours; else, for programs run inside the build tree, the build tree's locale folder.
QString LocaleFolder();
// The same for a program in `programFolder`, without the environment variable.
QString LocaleFolderFor(const QString& programFolder);

struct TLanguageInfo {
  QString Code;        // folder name under the locale folder, e.g. "de"
  QString Name;        // English name of the language, e.g. "German"; the code if unknown
  QString NativeName;  // e.g. "Deutsch"; the code if unknown
};

// The languages with a core.mo under localeFolder, sorted by code.
std::vector<TLanguageInfo> AvailableLanguages(const QString& localeFolder);

}  // namespace qv
