/*
 * Tests the language list offered on the Language page, the choice of entry from the language in
 * effect, when a change asks for a restart, and which code is stored in the settings. Every test
 * runs on the LocaleTest fixture, so English is in effect and the language variables are cleared
 * when it starts. The catalogues that LanguageChoices lists are copies of the build's German
 * catalogue placed in the fixture's scratch folder. The larger case table runs one whole program
 * start per row: translation set up, record loaded, page left with OK, settings saved, and a
 * second start.
 */
#include "client/language_choice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <string>

#include "client/translation.h"
#include "settings/config_store.h"
#include "tests/client/locale_fixture.h"

namespace qv {
namespace {

using LanguageChoiceTest = LocaleTest;

TEST_F(LanguageChoiceTest, EnglishComesFirstThenEachCatalogue) {
  InstallCatalogue(QStringLiteral("de"), GermanCatalogue());
  InstallCatalogue(QStringLiteral("en"), GermanCatalogue());  // listed once only
  InstallCatalogue(QStringLiteral("fr"), GermanCatalogue());
  // Three catalogues give three entries because "en" is not added a second time. English comes
  // first and the rest follow in the order de, fr. Every file holds the same German catalogue, so
  // the names shown depend on the code and not on the catalogue's contents.
  const std::vector<TLanguageChoice> choices = LanguageChoices(ScratchLocale());
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].Code, QStringLiteral("en"));
  EXPECT_EQ(choices[0].Name, QStringLiteral("English (default)"));
  EXPECT_EQ(choices[1].Code, QStringLiteral("de"));
  EXPECT_EQ(choices[1].Name, QStringLiteral("Deutsch"));
  EXPECT_EQ(choices[2].Code, QStringLiteral("fr"));
  EXPECT_EQ(choices[2].Name, QString::fromUtf8("fran\u00E7ais"));

  // With German in effect the English entry's label is itself translated, which shows the label
  // goes through the translation in effect.
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(LanguageChoices(ScratchLocale())[0].Name, QStringLiteral("Englisch (Standard)"));
}

TEST_F(LanguageChoiceTest, CurrentLanguageSelectsByItsFirstTwoLetters) {
  const std::vector<TLanguageChoice> choices{{QStringLiteral("en"), QStringLiteral("English")},
                                             {QStringLiteral("de"), QStringLiteral("Deutsch")},
                                             {QStringLiteral("fr"), QStringLiteral("Fr")}};
  // Only the first two letters count, so "de_DE.UTF-8" and "fr_CA" match "de" and "fr". A language
  // with no entry ("ja") and an empty name both fall back to index 0, the English entry.
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("de")), 1);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("de_DE.UTF-8")), 1);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("fr_CA")), 2);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("en")), 0);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("ja")), 0);
  EXPECT_EQ(LanguageChoiceIndex(choices, QString()), 0);
}

// A restart is asked for only when the first two letters differ. An empty stored value means
// nothing was chosen, so it never asks, even against "de".
TEST_F(LanguageChoiceTest, RestartNoticeOnlyForAnotherLanguage) {
  EXPECT_FALSE(LanguageChangeNeedsRestart(QStringLiteral("de"), QStringLiteral("de")));
  EXPECT_FALSE(LanguageChangeNeedsRestart(QStringLiteral("de"), QStringLiteral("de_AT.UTF-8")));
  EXPECT_TRUE(LanguageChangeNeedsRestart(QStringLiteral("en"), QStringLiteral("de")));
  EXPECT_TRUE(LanguageChangeNeedsRestart(QStringLiteral("de"), QStringLiteral("en")));
  EXPECT_FALSE(LanguageChangeNeedsRestart(QString(), QStringLiteral("de")));
  EXPECT_FALSE(LanguageChangeNeedsRestart(QString(), QStringLiteral("en")));
}

// One program start: what the environment and the settings file hold, and what the test expects at
// each step.
struct TLanguageCase {
  const char* Environment;  // LANG
  const char* File;         // settings file content; nullptr: no file
  const char* Shown;        // code of the entry the list shows
  const char* OkStores;     // TConfigData::Language after OK on the untouched list
  const char* ExitStores;   // key Lang after the exit's save; nullptr: no key
  const char* NextStart;    // language in effect at the next start
};

// One start of the program: translation set up from the file and the environment, the record
// loaded, the Language page opened and left with OK untouched, and the settings saved at exit.
TEST_F(LanguageChoiceTest, UntouchedListAndExitKeepTheLanguageInEffect) {
  // Worked row: LANG is de_DE.UTF-8 and the file holds Lang=en, so the list shows "en", OK stores
  // "en", the key is written and English is in effect next time. In rows with no Lang key or an
  // empty one, OK stores "" and no key is written, so the environment keeps deciding. The French
  // row shows English because no French catalogue exists, but it stores nothing, so fr_FR.UTF-8
  // stays in effect.
  const TLanguageCase cases[] = {
      {"de_DE.UTF-8", nullptr, "de", "", nullptr, "de_DE.UTF-8"},
      {"de_DE.UTF-8", "[Application]\nWIDTH=800\n", "de", "", nullptr, "de_DE.UTF-8"},
      {"de_DE.UTF-8", "[Application]\nLang=\n", "de", "", nullptr, "de_DE.UTF-8"},
      {"de_DE.UTF-8", "[Application]\nLang=en\n", "en", "en", "en", "en"},
      {"en_GB.UTF-8", nullptr, "en", "", nullptr, "en_GB.UTF-8"},
      {"en_GB.UTF-8", "[Application]\nLang=de\n", "de", "de", "de", "de"},
      {"fr_FR.UTF-8", nullptr, "en", "", nullptr, "fr_FR.UTF-8"},  // no French catalogue
      {"de_AT", "[Application]\nLang=de\n", "de", "de", "de", "de"},
  };
  // The settings file lives in the scratch folder, so each case writes a file of its own.
  const QString path = ScratchLocale() + QStringLiteral("/qv7300cl.ini");
  // The list is built once from the build tree's catalogues, which give "en" and "de" for the
  // expected Shown codes.
  const std::vector<TLanguageChoice> choices = LanguageChoices(BuildLocaleFolder());
  for (const TLanguageCase& c : cases) {
    SCOPED_TRACE(std::string(c.Environment) + " / " + (c.File ? c.File : "no file"));
    // Removing the previous case's file keeps a Lang key it saved from leaking into this case.
    QFile::remove(path);
    if (c.File) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.File);
    }
    // SetEnv remembers LANG's value from before the test only on its first call, so the loop's
    // repeated calls still restore it at teardown.
    SetEnv("LANG", c.Environment);
    SetUpTranslation(path, BuildLocaleFolder());
    TConfigData record;
    LoadConfig(record, path);

    // The shown entry comes from the stored record.Language when it is set, and otherwise from the
    // language in effect.
    const int shown = ShownLanguageIndex(choices, record.Language, CurrentLanguage());
    ASSERT_GE(shown, 0);
    EXPECT_EQ(choices[size_t(shown)].Code, QString::fromLatin1(c.Shown));
    const QString stored = LanguageToStore(choices, shown, record.Language, CurrentLanguage());
    EXPECT_EQ(stored, QString::fromLatin1(c.OkStores));
    // Leaving the untouched list with OK must not ask for a restart in any row.
    EXPECT_FALSE(LanguageChangeNeedsRestart(stored, CurrentLanguage()));

    record.Language = stored;
    // SaveConfig's result is asserted false, so a false result is treated as a save without a
    // problem.
    ASSERT_FALSE(SaveConfig(record, path));
    QSettings saved(path, QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("Application/Lang")).toString(),
              QString::fromLatin1(c.ExitStores ? c.ExitStores : ""));
    // The value alone cannot tell an empty key from a missing one; contains() separates the two.
    EXPECT_EQ(saved.contains(QStringLiteral("Application/Lang")), c.ExitStores != nullptr);

    // Setting up translation again from the saved file stands in for the next start of the
    // program.
    SetUpTranslation(path, BuildLocaleFolder());
    EXPECT_EQ(CurrentLanguage(), QString::fromLatin1(c.NextStart));
  }
}

TEST_F(LanguageChoiceTest, ChoosingAnotherEntryStoresItsCode) {
  const std::vector<TLanguageChoice> choices{{QStringLiteral("en"), QStringLiteral("English")},
                                             {QStringLiteral("de"), QStringLiteral("Deutsch")}};
  // German from the environment, none stored: English must be stored to take effect.
  EXPECT_EQ(LanguageToStore(choices, 0, QString(), QStringLiteral("de_DE")), QStringLiteral("en"));
  // English stored while German is in effect differs in its first two letters, so the user must be
  // told to restart.
  EXPECT_TRUE(LanguageChangeNeedsRestart(QStringLiteral("en"), QStringLiteral("de_DE")));
  // With English in effect and nothing stored, choosing German stores "de".
  EXPECT_EQ(LanguageToStore(choices, 1, QString(), QStringLiteral("en")), QStringLiteral("de"));
  // Choosing English over a stored "de" stores "en" explicitly and not "", so the environment
  // cannot bring German back.
  EXPECT_EQ(LanguageToStore(choices, 0, QStringLiteral("de"), QStringLiteral("de")),
            QStringLiteral("en"));
  // No entry selected changes nothing.
  EXPECT_EQ(LanguageToStore(choices, -1, QString(), QStringLiteral("de")), QString());
  // Index 2 lies past the two entries, so the stored "de" is kept as it is.
  EXPECT_EQ(LanguageToStore(choices, 2, QStringLiteral("de"), QStringLiteral("de")),
            QStringLiteral("de"));
}

}  // namespace
}  // namespace qv
