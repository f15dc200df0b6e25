// Translation of user-visible texts through GNU gettext catalogues of the domain "core"
// (<locale folder>/<code>/LC_MESSAGES/core.mo). Set up once at start-up, before any window
// exists; Translate may then be called from any thread and costs one catalogue lookup.
#pragma once

#include <QString>
#include <vector>

#include "text/translatable_text.h"

namespace qv {

// The catalogue text of text (UTF-8) in the current language, or text itself when the
// catalogue has none or no catalogue is loaded. Format texts are translated first, filled after.
QString Translate(const char* text);
QString Translate(const QString& text);

// The catalogue form of singular/plural (UTF-8) for the count n, chosen by the catalogue's
// plural rule; without a catalogue entry, singular for n == 1 and plural otherwise. The caller
// fills the count in ("%1 site" / "%1 sites").
QString TranslatePlural(const char* singular, const char* plural, int n);

// The catalogue text of the printf format (UTF-8) as UTF-8 bytes for QString::asprintf and the
// like, but only when its conversions (with flags, width, precision and length) are those of
// format, in the same order; otherwise format itself, so that a faulty or damaged catalogue can
// never make the formatting read arguments that were not passed.
QByteArray TranslateFormat(const char* format);

// Start-up choice of the language: key Lang of section Application of the settings file; when
// the file or the key is missing or empty, the environment decides (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG). The no-argument form uses conf/qv7300cl.ini beside the program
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
