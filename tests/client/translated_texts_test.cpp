// Plural forms, printf formats from the catalogue and the connect progress in German.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "client/translation.h"
#include "fleet/group_device_choice.h"
#include "fleet/status_port_scanner.h"
#include "tests/client/locale_fixture.h"
#include "text/display_text.h"

namespace qv {
namespace {

class TranslatedTextsTest : public LocaleTest {
 protected:
  // Compiles po (a catalogue source; msgfmt without its format check, as a translator's tool
  // might) into the scratch folder as the catalogue of code.
  void InstallSource(const QString& code, const QByteArray& po) {
    const QString source = ScratchLocale() + QStringLiteral("/source.po");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(po);
    file.close();
    const QString mo = InstallCatalogue(code, QByteArray());
    QProcess msgfmt;
    msgfmt.start(QStringLiteral(QV_TEST_MSGFMT), {QStringLiteral("-o"), mo, source});
    ASSERT_TRUE(msgfmt.waitForFinished(30000));
    ASSERT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
  }
};

TEST_F(TranslatedTextsTest, CountsChooseThePluralForm) {
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(TranslatePlural("%1 site", "%1 sites", 1).arg(1), QStringLiteral("1 Standort"));
  for (int n : {0, 2, 21, 1000})
    EXPECT_EQ(TranslatePlural("%1 site", "%1 sites", n).arg(n),
              QStringLiteral("%1 Standorte").arg(n));

  UseLanguage(QStringLiteral("en"), BuildLocaleFolder());
  EXPECT_EQ(TranslatePlural("%1 site", "%1 sites", 1).arg(1), QStringLiteral("1 site"));
  EXPECT_EQ(TranslatePlural("%1 site", "%1 sites", 0).arg(0), QStringLiteral("0 sites"));
  EXPECT_EQ(TranslatePlural("%1 site", "%1 sites", 3).arg(3), QStringLiteral("3 sites"));
  // A text the catalogue lacks follows the English rule in any language.
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(TranslatePlural("%1 apple", "%1 apples", 1), QStringLiteral("%1 apple"));
  EXPECT_EQ(TranslatePlural("%1 apple", "%1 apples", 5), QStringLiteral("%1 apples"));
}

TEST_F(TranslatedTextsTest, CatalogueFormatsWithOtherConversionsAreNotUsed) {
  InstallSource(QStringLiteral("de"), R"po(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "%d kHz"
msgstr "%s kHz"

msgid "%d min"
msgstr "%d %d Min."

msgid "RDS Quality : %.1f%s"
msgstr "RDS-Qualität : %s%.1f"

msgid "%3.1f (reg.)"
msgstr "%3.1f (reg.) %n"

msgid "/%d"
msgstr "/%1$d"

msgid "Connecting to %s"
msgstr "Verbinde mit %"

msgid "%3.1f (same)"
msgstr "%5.2f (gleich)"

msgid " Pos: %.1f %s - %.1f%s "
msgstr " Pos.: %.1f %s - %.1f%s (%%) "
)po");
  UseLanguage(QStringLiteral("de"), ScratchLocale());
  ASSERT_EQ(Translate("%d kHz"), QStringLiteral("%s kHz"));  // the damaged entry is loaded

  EXPECT_EQ(QString::asprintf(TranslateFormat("%d kHz").constData(), 25), QStringLiteral("25 kHz"));
  EXPECT_EQ(QString::asprintf(TranslateFormat("%d min").constData(), 5), QStringLiteral("5 min"));
  EXPECT_EQ(QString::asprintf(TranslateFormat("RDS Quality : %.1f%s").constData(), 97.5, "%"),
            QStringLiteral("RDS Quality : 97.5%"));
  EXPECT_EQ(TranslateFormat("%3.1f (reg.)"), QByteArray("%3.1f (reg.)"));
  EXPECT_EQ(TranslateFormat("/%d"), QByteArray("/%d"));
  EXPECT_EQ(TranslateFormat("Connecting to %s"), QByteArray("Connecting to %s"));
  EXPECT_EQ(TranslateFormat("%3.1f (same)"), QByteArray("%3.1f (same)"));
  // The same conversions in the same order, with other words and a literal percent sign.
  EXPECT_EQ(QString::asprintf(TranslateFormat(" Pos: %.1f %s - %.1f%s ").constData(), 75.0, "kHz",
                              1.5, "%"),
            QStringLiteral(" Pos.: 75.0 kHz - 1.5% (%) "));
}

TEST_F(TranslatedTextsTest, GoodCatalogueFormatsAreUsed) {
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(QString::fromUtf8(TranslateFormat("RDS Quality : %.1f%s")),
            QString::fromUtf8("RDS-Qualit\u00E4t : %.1f%s"));
  EXPECT_EQ(TranslateFormat("No such format %d"), QByteArray("No such format %d"));
}

TEST_F(TranslatedTextsTest, DisplayTextsAreTranslatedWhenShown) {
  const TDisplayText reason{TranslatableText("group %1 already has membership id %2; dropped"),
                            {QStringLiteral("%2"), QStringLiteral("7")}};
  EXPECT_EQ(reason.Text(), QStringLiteral("group %2 already has membership id 7; dropped"));
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  const auto translate = [](const char* text) { return Translate(text); };
  EXPECT_EQ(reason.Text(translate),
            QStringLiteral("Gruppe %2 hat bereits die Mitgliedschaft 7; verworfen"));
  EXPECT_EQ((TDisplayText{"missing %1 and %2", {QStringLiteral("x")}}).Text(translate),
            QStringLiteral("missing x and %2"));
}

TEST_F(TranslatedTextsTest, ConnectProgressIsGerman) {
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  const auto translate = [](const char* text) { return Translate(text); };
  const char* const expected[] = {
      "Bereit",    "Suche beginnt",           "Verbinde mit Statusport",  "Warte auf Verbindung",
      "Verbunden", "Warte auf Statusantwort", "N\u00E4chstes Ger\u00E4t", "Suche beendet"};
  for (int state = ssIdle; state <= ssDiscoveryEnd; ++state) {
    EXPECT_EQ(StatusCheckText(state, translate),
              QString::fromUtf8("Statuspr\u00FCfung: ") + QString::fromUtf8(expected[state]));
  }
}

}  // namespace
}  // namespace qv
