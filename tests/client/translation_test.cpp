/*
 * Tests the translation module, where UseLanguage or SetUpTranslation picks a language and
 * Translate then looks texts up in that language's catalogue. SetUpTranslation takes the language
 * from the settings file when it stores one and otherwise from the environment.
 * AvailableLanguages, LocaleFolder and LocaleFolderFor decide which catalogue folders count and
 * where they are found. Each test runs in the LocaleTest fixture, whose scratch folder holds
 * installed or broken catalogues and fake settings files, while BuildLocaleFolder supplies the
 * catalogues compiled with the build.
 */
#include "client/translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/client/locale_fixture.h"

namespace qv {
namespace {

using TranslationTest = LocaleTest;

// Also used to write files that are not settings, such as core.pot below; Truncate makes each
// rewrite of the same path replace the old content completely, and a failed ASSERT here returns
// only from this helper, not from the calling test.
void WriteSettings(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Both the char* and the QString overloads are checked, and a printf conversion such as %s is
// expected to be kept in the German text.
TEST_F(TranslationTest, GermanCatalogueTranslates) {
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("de"));
  EXPECT_EQ(Translate("Connected"), QStringLiteral("Verbunden"));
  EXPECT_EQ(Translate("Cancel"), QStringLiteral("Abbrechen"));
  EXPECT_EQ(Translate("Buffer Overrun"), QString::fromUtf8("Puffer\u00FCberlauf"));
  EXPECT_EQ(Translate(QStringLiteral("Warning")), QStringLiteral("Warnung"));
  EXPECT_EQ(Translate("Unable to write to %s"),
            QString::fromUtf8("Schreiben nach %s nicht m\u00F6glich"));
}

TEST_F(TranslationTest, TextsWithoutTranslationComeBackUnchanged) {
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(Translate("No such text in any catalogue"),
            QStringLiteral("No such text in any catalogue"));
  // A text outside ASCII that has no catalogue entry must come back byte for byte, so the lookup
  // keeps UTF-8 intact.
  EXPECT_EQ(Translate(QString::fromUtf8("dB\u00B5V")), QString::fromUtf8("dB\u00B5V"));
  // An empty text and a null pointer both give an empty QString instead of whatever entry the
  // catalogue keeps under the empty key.
  EXPECT_EQ(Translate(""), QString());  // not the catalogue header
  EXPECT_EQ(Translate(static_cast<const char*>(nullptr)), QString());
}

TEST_F(TranslationTest, EnglishAndUnknownLanguagesLeaveTextsAsTheyAre) {
  // CurrentLanguage reports the code exactly as it was given, region and encoding included, even
  // when no catalogue matches it and texts stay English.
  for (const char* code : {"en", "fr", "C", "xx_YY.UTF-8"}) {
    UseLanguage(QString::fromLatin1(code), BuildLocaleFolder());
    EXPECT_EQ(Translate("Connected"), QStringLiteral("Connected")) << code;
    EXPECT_EQ(CurrentLanguage(), QString::fromLatin1(code));
  }
}

TEST_F(TranslationTest, RegionalCodesUseTheLanguageCatalogue) {
  // Region, encoding and modifier suffixes are stripped until the catalogue folder "de" is
  // reached, e.g. de_CH@euro still gives Verbunden.
  for (const char* code : {"de_AT", "de_DE.UTF-8", "de_CH@euro"}) {
    UseLanguage(QString::fromLatin1(code), BuildLocaleFolder());
    EXPECT_EQ(Translate("Connected"), QStringLiteral("Verbunden")) << code;
  }
}

TEST_F(TranslationTest, SettingsFileChoosesTheLanguage) {
  // The settings file is INI text with CRLF line ends and the language under [Application] Lang.
  const QString settings = ScratchLocale() + QStringLiteral("/qv7300cl.ini");
  SetEnv("LANG", "fr_FR.UTF-8");  // a stored language wins over the environment's

  WriteSettings(settings, "[Application]\r\nLang=de\r\n");
  SetUpTranslation(settings, BuildLocaleFolder());
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("de"));
  EXPECT_EQ(Translate("Idle"), QStringLiteral("Bereit"));

  SetEnv("LANG", "de_DE.UTF-8");
  // LANG now says German, yet the stored Lang=en decides.
  WriteSettings(settings, "[Application]\r\nLang=en\r\n");
  SetUpTranslation(settings, BuildLocaleFolder());
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("en"));
  EXPECT_EQ(Translate("Idle"), QStringLiteral("Idle"));

  // A file that stores no language leaves the choice to the environment.
  WriteSettings(settings, "[Application]\r\nWIDTH=900\r\n");
  // Without a stored language, CurrentLanguage is the whole LANG value, de_DE.UTF-8, not shortened
  // to de.
  SetUpTranslation(settings, BuildLocaleFolder());
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("de_DE.UTF-8"));
  EXPECT_EQ(Translate("Idle"), QStringLiteral("Bereit"));
}

TEST_F(TranslationTest, WithoutSettingsFileTheEnvironmentChooses) {
  // The conf folder is never created, so every SetUpTranslation below runs without a settings
  // file.
  const QString missing = ScratchLocale() + QStringLiteral("/conf/qv7300cl.ini");
  struct Case {
    const char* Variable;
    const char* Value;
    const char* Expected;
  };
  // Each case leaves one variable set; LANGUAGE holds a colon-separated list whose first entry,
  // de, is used.
  const Case cases[] = {
      {"LANG", "de_DE.UTF-8", "Bereit"},   {"LC_MESSAGES", "de_DE.UTF-8", "Bereit"},
      {"LC_ALL", "de_DE.UTF-8", "Bereit"}, {"LANGUAGE", "de:en", "Bereit"},
      {"LANG", "en_GB.UTF-8", "Idle"},
  };
  for (const Case& c : cases) {
    // All four variables are emptied before each case so that only c.Variable can choose.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) SetEnv(name, "");
    SetEnv(c.Variable, c.Value);
    SetUpTranslation(missing, BuildLocaleFolder());
    EXPECT_EQ(Translate("Idle"), QString::fromLatin1(c.Expected)) << c.Variable << '=' << c.Value;
  }

  SetEnv("LANGUAGE", "en");  // LANGUAGE comes before LANG
  SetEnv("LANG", "de_DE.UTF-8");
  SetUpTranslation(missing, BuildLocaleFolder());
  EXPECT_EQ(Translate("Idle"), QStringLiteral("Idle"));

  // With every variable empty the language falls back to en, and the missing settings file is not
  // created as a side effect.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) SetEnv(name, "");
  SetUpTranslation(missing, BuildLocaleFolder());
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("en"));
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(TranslationTest, DamagedCataloguesLeaveTextsUntranslated) {
  const QByteArray good = GermanCatalogue();
  // At least 64 bytes, so bytes 12 and 13 and the half-length cut exist.
  ASSERT_GT(good.size(), 64);
  QByteArray badMagic = good;
  badMagic[0] = static_cast<char>(badMagic[0] ^ 0x5A);
  QByteArray badOffsets = good;
  badOffsets[12] = '\xFF';  // offset of the table of original texts
  badOffsets[13] = '\xFF';
  // Five broken forms: the first 10 bytes, the first half, a changed first byte, overwritten
  // offset bytes, and an empty file; each must leave Connected untranslated.
  const QByteArray cases[] = {good.left(10), good.left(good.size() / 2), badMagic, badOffsets,
                              QByteArray()};
  for (const QByteArray& bytes : cases) {
    InstallCatalogue(QStringLiteral("de"), bytes);
    UseLanguage(QStringLiteral("de"), ScratchLocale());
    EXPECT_EQ(Translate("Connected"), QStringLiteral("Connected")) << bytes.size();
  }
  // Reinstalling the good catalogue afterwards shows the same scratch path still translates, so
  // the failures above came from the bytes alone.
  InstallCatalogue(QStringLiteral("de"), good);
  UseLanguage(QStringLiteral("de"), ScratchLocale());
  EXPECT_EQ(Translate("Connected"), QStringLiteral("Verbunden"));
}

// Three threads call Translate while the main thread switches between de and en 50 times; every
// result must be one of the two complete translations, and any other string counts as wrong.
TEST_F(TranslationTest, TranslateIsSafeWhileTheLanguageChanges) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const QString text = Translate("Connected");
        if (text != QStringLiteral("Connected") && text != QStringLiteral("Verbunden")) ++wrong;
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    UseLanguage(i % 2 ? QStringLiteral("de") : QStringLiteral("en"), BuildLocaleFolder());
  }
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Only de, pt_BR and zz hold a catalogue: fr has an empty LC_MESSAGES, it has no LC_MESSAGES at
// all, and core.pot is a file. The result is sorted by code, pt_BR is named after its language
// alone, and the unknown zz uses its code as its name.
TEST_F(TranslationTest, AvailableLanguagesAreFoldersWithACatalogue) {
  const QByteArray mo = GermanCatalogue();
  InstallCatalogue(QStringLiteral("de"), mo);
  InstallCatalogue(QStringLiteral("pt_BR"), mo);
  InstallCatalogue(QStringLiteral("zz"), mo);
  ASSERT_TRUE(QDir().mkpath(ScratchLocale() + QStringLiteral("/fr/LC_MESSAGES")));
  ASSERT_TRUE(QDir().mkpath(ScratchLocale() + QStringLiteral("/it")));
  WriteSettings(ScratchLocale() + QStringLiteral("/core.pot"), "msgid \"\"\n");

  const std::vector<TLanguageInfo> languages = AvailableLanguages(ScratchLocale());
  ASSERT_EQ(languages.size(), 3u);
  EXPECT_EQ(languages[0].Code, QStringLiteral("de"));
  EXPECT_EQ(languages[0].Name, QStringLiteral("German"));
  EXPECT_EQ(languages[0].NativeName, QStringLiteral("Deutsch"));
  EXPECT_EQ(languages[1].Code, QStringLiteral("pt_BR"));
  EXPECT_EQ(languages[1].Name, QStringLiteral("Portuguese"));
  EXPECT_EQ(languages[2].Code, QStringLiteral("zz"));
  EXPECT_EQ(languages[2].Name, QStringLiteral("zz"));
  EXPECT_TRUE(AvailableLanguages(ScratchLocale() + QStringLiteral("/missing")).empty());
}

TEST_F(TranslationTest, LocaleFolderCanBeOverridden) {
  // An empty QV7300_LOCALE_DIR counts as unset, so LocaleFolder falls back to its own search.
  SetEnv("QV7300_LOCALE_DIR", ScratchLocale().toUtf8());
  EXPECT_EQ(LocaleFolder(), ScratchLocale());
  SetEnv("QV7300_LOCALE_DIR", "");
  // Inside the build tree the compiled catalogues are found without any setting.
  const std::vector<TLanguageInfo> languages = AvailableLanguages(LocaleFolder());
  ASSERT_FALSE(languages.empty());
  EXPECT_EQ(languages.front().Code, QStringLiteral("de"));
}

// A program installed as <prefix>/bin/qv7300cl finds <prefix>/share/locale; a folder "locale"
// beside the program (a portable copy) wins; a share/locale without our catalogue does not count.
TEST_F(TranslationTest, InstalledProgramFindsTheSharedCatalogues) {
  const QString prefix = ScratchLocale() + QStringLiteral("/prefix");
  const QString bin = prefix + QStringLiteral("/bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/locale/fr/LC_MESSAGES")));
  // Only fr/LC_MESSAGES exists there, with no catalogue, so share/locale is not chosen.
  EXPECT_NE(LocaleFolderFor(bin), prefix + QStringLiteral("/share/locale"));

  // The code argument is a path relative to the scratch folder, which places the catalogue at
  // prefix/share/locale/de.
  InstallCatalogue(QStringLiteral("prefix/share/locale/de"), GermanCatalogue());
  EXPECT_EQ(LocaleFolderFor(bin), prefix + QStringLiteral("/share/locale"));
  const std::vector<TLanguageInfo> languages = AvailableLanguages(LocaleFolderFor(bin));
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(languages[0].Code, QStringLiteral("de"));

  // The locale folder beside the program is empty, yet it wins, unlike share/locale, which needed
  // a catalogue.
  ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/locale")));
  EXPECT_EQ(LocaleFolderFor(bin), bin + QStringLiteral("/locale"));
}

}  // namespace
}  // namespace qv
