/*
 * Checks that GetProgramVersion(false) gives "major.minor" and GetProgramVersion(true) gives four
 * dot-separated numbers that extend the short form. Each of the four parts must equal the build's
 * version macros.
 */
#include "client/program_version.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace qv {
namespace {

TEST(ProgramVersion, ShortAndLongForms) {
  const QString shortForm = GetProgramVersion(false);
  const QString longForm = GetProgramVersion(true);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(shortForm).hasMatch())
      << shortForm.toStdString();
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(longForm).hasMatch())
      << longForm.toStdString();
  // The long form must begin with the short form followed by a dot.
  EXPECT_TRUE(longForm.startsWith(shortForm + u'.'));
  const QStringList parts = longForm.split(u'.');
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0].toInt(), QV_VERSION_MAJOR);
  EXPECT_EQ(parts[1].toInt(), QV_VERSION_MINOR);
  EXPECT_EQ(parts[2].toInt(), QV_VERSION_PATCH);
  EXPECT_EQ(parts[3].toInt(), QV_VERSION_TWEAK);
}

}  // namespace
}  // namespace qv
