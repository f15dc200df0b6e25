// Test fixture for code that translates: a private copy of the environment's language
// variables and a scratch locale folder; English is in effect when each test starts.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

namespace qv {

// The compiled catalogues of the build tree.
QString BuildLocaleFolder();

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets (or with an empty value removes) an environment variable until the test ends.
  void SetEnv(const char* name, const QByteArray& value);

  // Copies the German catalogue under a new code into the scratch folder; returns its path.
  QString InstallCatalogue(const QString& code, const QByteArray& bytes);
  static QByteArray GermanCatalogue();

  QString ScratchLocale() const { return scratch_.path(); }

 private:
  std::map<QByteArray, std::optional<QByteArray>> saved_;
  QTemporaryDir scratch_;
};

}  // namespace qv
