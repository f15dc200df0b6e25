#include "client/language_choice.h"

#include <gtest/gtest.h>

#include "client/translation.h"
#include "tests/client/locale_fixture.h"

namespace qv {
namespace {

using LanguageChoiceTest = LocaleTest;

TEST_F(LanguageChoiceTest, EnglishComesFirstThenEachCatalogue) {
  InstallCatalogue(QStringLiteral("de"), GermanCatalogue());
  InstallCatalogue(QStringLiteral("en"), GermanCatalogue());  // listed once only
  InstallCatalogue(QStringLiteral("fr"), GermanCatalogue());
  const std::vector<TLanguageChoice> choices = LanguageChoices(ScratchLocale());
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].Code, QStringLiteral("en"));
  EXPECT_EQ(choices[0].Name, QStringLiteral("English (default)"));
  EXPECT_EQ(choices[1].Code, QStringLiteral("de"));
  EXPECT_EQ(choices[1].Name, QStringLiteral("Deutsch"));
  EXPECT_EQ(choices[2].Code, QStringLiteral("fr"));
  EXPECT_EQ(choices[2].Name, QString::fromUtf8("fran\u00E7ais"));

  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(LanguageChoices(ScratchLocale())[0].Name, QStringLiteral("Englisch (Standard)"));
}

TEST_F(LanguageChoiceTest, CurrentLanguageSelectsByItsFirstTwoLetters) {
  const std::vector<TLanguageChoice> choices{{QStringLiteral("en"), QStringLiteral("English")},
                                             {QStringLiteral("de"), QStringLiteral("Deutsch")},
                                             {QStringLiteral("fr"), QStringLiteral("Fr")}};
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("de")), 1);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("de_DE.UTF-8")), 1);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("fr_CA")), 2);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("en")), 0);
  EXPECT_EQ(LanguageChoiceIndex(choices, QStringLiteral("ja")), 0);
  EXPECT_EQ(LanguageChoiceIndex(choices, QString()), 0);
}

TEST_F(LanguageChoiceTest, RestartNoticeOnlyForAnotherLanguage) {
  EXPECT_FALSE(LanguageChangeNeedsRestart(QStringLiteral("de"), QStringLiteral("de")));
  EXPECT_FALSE(LanguageChangeNeedsRestart(QStringLiteral("de"), QStringLiteral("de_AT.UTF-8")));
  EXPECT_TRUE(LanguageChangeNeedsRestart(QStringLiteral("en"), QStringLiteral("de")));
  EXPECT_TRUE(LanguageChangeNeedsRestart(QStringLiteral("de"), QStringLiteral("en")));
}

}  // namespace
}  // namespace qv
