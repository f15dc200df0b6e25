/*
 * Implements LocaleTest: SetUp clears the language variables and the locale-folder override
 * through SetEnv, so their old values are remembered, and then puts English in effect. TearDown
 * restores exactly the variables SetEnv touched and puts English back. Test catalogues are made by
 * copying the build's German catalogue into the scratch folder.
 */
#include "tests/client/locale_fixture.h"

#include <QDir>
#include <QFile>

#include "client/translation.h"

namespace qv {

// QV_TEST_LOCALE_DIR is a path fixed when the tests are compiled.
QString BuildLocaleFolder() { return QStringLiteral(QV_TEST_LOCALE_DIR); }

void LocaleTest::SetUp() {
  // Clearing every variable that can select a language keeps the host's locale from deciding any
  // test.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "QV7300_LOCALE_DIR"}) {
    SetEnv(name, QByteArray());
  }
  UseLanguage(QStringLiteral("en"), BuildLocaleFolder());
}

void LocaleTest::TearDown() {
  // A saved nullopt means the variable was unset before the test, so it is unset again rather than
  // set to an empty value.
  for (const auto& [name, value] : saved_) {
    if (value) {
      qputenv(name.constData(), *value);
    } else {
      qunsetenv(name.constData());
    }
  }
  UseLanguage(QStringLiteral("en"), BuildLocaleFolder());
}

void LocaleTest::SetEnv(const char* name, const QByteArray& value) {
  // Only the first call for a name records the original value, so later calls in the same test do
  // not overwrite what TearDown restores.
  if (!saved_.contains(name)) {
    saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
  }
  if (value.isEmpty()) {
    qunsetenv(name);
  } else {
    qputenv(name, value);
  }
}

QString LocaleTest::InstallCatalogue(const QString& code, const QByteArray& bytes) {
  // The gettext-style layout <scratch>/<code>/LC_MESSAGES/core.mo.
  const QString folder = ScratchLocale() + u'/' + code + QStringLiteral("/LC_MESSAGES");
  EXPECT_TRUE(QDir().mkpath(folder));
  QFile file(folder + QStringLiteral("/core.mo"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // EXPECT is used rather than ASSERT because gtest's ASSERT cannot return from a function that
  // returns a value.
  EXPECT_EQ(file.write(bytes), bytes.size());
  return file.fileName();
}

QByteArray LocaleTest::GermanCatalogue() {
  QFile file(BuildLocaleFolder() + QStringLiteral("/de/LC_MESSAGES/core.mo"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return file.readAll();
}

}  // namespace qv
